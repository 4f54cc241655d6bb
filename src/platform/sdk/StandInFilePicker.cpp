/*
 * Answers a pick at once from a prepared list of paths, filtered by extension, and reports a
 * cancelled pick as an empty list.
 */
#include "platform/sdk/StandInFilePicker.h"

#include <cctype>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/io/Files.h"

namespace platform {

StandInFilePicker::~StandInFilePicker() {
  if (engine::Engine::TryCurrent() && engine::FilePickerService::backend() == this) {
    engine::FilePickerService::SetBackend(nullptr);
  }
}

// Case does not matter: "Song.MID" gives ".mid" and passes. The cast to unsigned char is needed
// because tolower is undefined for negative values.
bool StandInFilePicker::IsPickable(const std::string& path) {
  std::string extension = engine::Files::Extension(path);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".mid" || extension == ".midi" || extension == ".mp3";
}

// The requested types are ignored. The first source present wins even if its list is empty, so
// queuing an empty list simulates a cancel.
void StandInFilePicker::PickFiles(const std::vector<std::string>&, std::function<void(std::vector<std::string>)> done) {
  std::vector<std::string> offered;
  if (!queued_.empty()) {
    offered = std::move(queued_.front());
    queued_.pop_front();
  } else if (picked_) {
    offered = *picked_;
  } else {
    offered = settings_.List("paths");
  }
  std::vector<std::string> paths;
  for (std::string& path : offered) {
    if (IsPickable(path)) {
      // Moved only in this branch; the warning below still needs the path.
      paths.push_back(std::move(path));
    } else {
      engine::Log::Warning("File picker: " + path + " is neither a chart nor an MP3 file; it is not offered");
    }
  }
  if (paths.empty()) {
    engine::Log::Info("File picker: this desktop has no system file picker and no file was given; nothing is picked");
  } else {
    engine::Log::Info("File picker: " + std::to_string(paths.size()) + " file(s) picked");
  }
  if (done) done(std::move(paths));
}

}  // namespace platform
