#include "platform/sdk/StandInFilePicker.h"

#include <sstream>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace platform {

StandInFilePicker::~StandInFilePicker() {
  if (engine::Engine::TryCurrent() && engine::FilePickerService::backend() == this) {
    engine::FilePickerService::SetBackend(nullptr);
  }
}

void StandInFilePicker::PickFiles(const std::vector<std::string>&, std::function<void(std::vector<std::string>)> done) {
  std::vector<std::string> paths;
  std::stringstream list(settings_.Text("paths", ""));
  std::string path;
  while (std::getline(list, path, ',')) {
    const size_t first = path.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    const size_t last = path.find_last_not_of(" \t");
    paths.push_back(path.substr(first, last - first + 1));
  }
  engine::Log::Info("File picker: " + std::to_string(paths.size()) + " file(s) picked");
  if (done) done(std::move(paths));
}

}  // namespace platform
