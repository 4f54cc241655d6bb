#pragma once

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

// The kit's private folder "ZvkGDK" under the persistent data folder. Nothing here throws: errors
// are logged once and the call returns empty or does nothing. Whole-file writes are atomic.
class GDKFileUtils {
 public:
  static constexpr const char* kFolderName = "ZvkGDK";

  static std::string CachePath();
  // The name inside the kit folder; an absolute name is returned unchanged.
  static std::string GetPath(const std::string& name);
  static bool Exist(const std::string& name);
  static void Save(const std::string& name, const std::string& text);
  static void SaveAppend(const std::string& name, const std::string& text);
  static void SaveAppend(const std::string& name, const std::vector<std::string>& lines);
  static std::string Load(const std::string& name);
  static void Delete(const std::string& name);
  // Deletes every file of the kit folder and reports each to the engine log.
  static void ClearCacheData();
};

// Records kept as JSON files of the kit, each in the file its kFileName names.
class JsonFileExtension {
 public:
  // Reads the file over the instance; an empty or missing file leaves it unchanged.
  template <class T>
  static T& LoadJsonFromFile(T& instance, const std::string& name = T::kFileName) {
    const std::string text = GDKFileUtils::Load(name);
    if (text.empty()) return instance;
    engine::Json document;
    try {
      document = engine::Json::parse(text);
    } catch (const std::exception& e) {
      ReportLoadError(name, e.what());
      return instance;
    }
    engine::JsonReadContext ctx{name, {}, 0};
    if (!engine::FromJson(document, instance, ctx)) ReportLoadError(name, "not a record of its kind");
    return instance;
  }

  template <class T>
  static void SaveJsonToFile(const T& instance, const std::string& name = T::kFileName) {
    GDKFileUtils::Save(name, engine::DumpJson(engine::ToJson(instance)));
  }

 private:
  static void ReportLoadError(const std::string& name, const std::string& error);
};
