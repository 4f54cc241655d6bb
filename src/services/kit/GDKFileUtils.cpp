/*
 * Stores the kit's text files by name in one folder under the persistent data path. The operations
 * on a single file refuse a blank name, then let GetPath turn the name into a path for
 * engine::Files. Saving and deleting return nothing, so a failure there shows only as a logged
 * warning.
 */
#include "services/kit/GDKFileUtils.h"

#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "services/kit/Logging.h"

namespace {

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The second argument joins path and error, so a different error on the same file has its own key.
void ReportFileError(const std::string& path, const std::string& error) {
  Logging::LogWarningOnce(path + "\n" + error, path + "|" + error);
}

}  // namespace

std::string GDKFileUtils::CachePath() {
  return engine::Files::Combine(engine::Paths::persistentDataPath(), kFolderName);
}

std::string GDKFileUtils::GetPath(const std::string& name) {
  // A full path is used as it stands, so such a file lies outside the cache folder and
  // ClearCacheData does not list it.
  if (engine::Files::IsFullyQualified(name)) return name;
  const std::string folder = CachePath();
  // Made on demand for every caller, so even Exist or Load with a relative name can create the
  // folder.
  if (!engine::Files::FolderExists(folder)) engine::Files::MakeFolder(folder);
  return engine::Files::Combine(folder, name);
}

bool GDKFileUtils::Exist(const std::string& name) {
  if (IsBlank(name)) return false;
  return engine::Files::FileExists(GetPath(name));
}

void GDKFileUtils::Save(const std::string& name, const std::string& text) {
  if (IsBlank(name)) {
    Logging::LogWarningOnce("File name must be not null or empty");
    return;
  }
  // Blank text only warns; the write below still happens and replaces the old contents.
  if (IsBlank(text)) Logging::LogWarningOnce("Content for " + name + " is empty");
  const std::string path = GetPath(name);
  if (!engine::Files::WriteTextAtomic(path, text)) ReportFileError(path, "write failed");
}

void GDKFileUtils::SaveAppend(const std::string& name, const std::string& text) {
  if (IsBlank(name)) {
    Logging::LogWarningOnce("File name must be not null or empty");
    return;
  }
  if (IsBlank(text)) Logging::LogWarningOnce("Content for " + name + " is empty");
  const std::string path = GetPath(name);
  // Rewritten whole, so a crash mid-append never leaves a torn file.
  std::string all = engine::Files::ReadText(path).value_or(std::string());
  all += text;
  if (!engine::Files::WriteTextAtomic(path, all)) ReportFileError(path, "append failed");
}

// Ends each line with a newline, so "a" and "b" append as "a\nb\n". An empty list becomes empty
// text, which warns and still rewrites the file.
void GDKFileUtils::SaveAppend(const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  SaveAppend(name, text);
}

std::string GDKFileUtils::Load(const std::string& name) {
  if (IsBlank(name)) {
    Logging::LogWarningOnce("File name must be not null or empty");
    return {};
  }
  const std::string path = GetPath(name);
  // A missing file gives empty text without a warning, so callers cannot tell it from an empty
  // file.
  if (!engine::Files::FileExists(path)) return {};
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) {
    ReportFileError(path, "read failed");
    return {};
  }
  return *text;
}

void GDKFileUtils::Delete(const std::string& name) {
  if (IsBlank(name)) return;
  const std::string path = GetPath(name);
  if (engine::Files::FileExists(path) && !engine::Files::DeleteFile(path)) ReportFileError(path, "delete failed");
}

void GDKFileUtils::ClearCacheData() {
  const std::string folder = CachePath();
  std::string report = "[ZvkGDK] All cached data & stats cleared";
  if (!engine::Files::FolderExists(folder)) {
    report += "\nCache path not exists: " + folder;
  } else {
    for (const std::string& file : engine::Files::ListFiles(folder)) {
      // Only successful deletions are listed; a file that could not be removed is absent from the
      // report.
      if (engine::Files::DeleteFile(file)) report += "\n[deleted] - " + file;
    }
  }
  engine::Log::Info(report);
}

void JsonFileExtension::ReportLoadError(const std::string& name, const std::string& error) {
  Logging::LogWarning("LoadJsonFromFile error: " + name + "\n" + error);
}
