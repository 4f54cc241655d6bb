/*
 * Reads and writes the ad statistics as a JSON text file in the kit's own folder; Load falls back
 * to zeros and Save makes the folder first.
 */
#include "services/kit/AdsData.h"

#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/storage/Paths.h"
#include "services/kit/Logging.h"

namespace {

// The kit keeps its files in its own folder under the persistent data folder.
constexpr const char* kKitFolder = "ZvkGDK";

std::string DataPath() {
  return engine::Files::Combine(engine::Files::Combine(engine::Paths::persistentDataPath(), kKitFolder),
                                ZvkGDK::AdsData::kFileName);
}

}  // namespace

ZvkGDK::AdsData ZvkGDK::AdsData::Load() {
  AdsData data;
  const std::string path = DataPath();
  if (!engine::Files::FileExists(path)) return data;
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text || !engine::FromJsonText(*text, data, kFileName)) {
    Logging::LogWarning(std::string("[Ad] ") + kFileName + " cannot be read; the statistics start at zero");
    // A fresh object is returned because a failed parse may already have filled some fields of
    // data.
    return AdsData{};
  }
  return data;
}

std::string ZvkGDK::AdsData::ToText() const {
  return engine::DumpJson(engine::ToJson(*this));
}

bool ZvkGDK::AdsData::Save() const {
  const std::string path = DataPath();
  // The folder may not exist yet on a first save, and the write needs it in place.
  engine::Files::MakeFolder(engine::Files::Combine(engine::Paths::persistentDataPath(), kKitFolder));
  if (!engine::Files::WriteTextAtomic(path, ToText())) {
    Logging::LogError(std::string("[Ad] ") + kFileName + " could not be written");
    return false;
  }
  return true;
}
