#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/FilePickerService.h"
#include "platform/sdk/StandInSettings.h"

namespace platform {

// The device file picker of a desktop build. The window has no picker of its own to open, so the
// "picked" files come from its settings (section "standin_file_picker", preferences
// "StandInFilePicker.<name>"): "paths", the files picked, separated by commas; none means the
// player cancelled.
class StandInFilePicker : public engine::FilePickerBackend {
 public:
  static constexpr const char* kSection = "standin_file_picker";
  static constexpr const char* kPrefPrefix = "StandInFilePicker.";

  ~StandInFilePicker() override;

  StandInSettings& settings() { return settings_; }
  void PickFiles(const std::vector<std::string>& mimeTypes,
                 std::function<void(std::vector<std::string>)> done) override;

 private:
  StandInSettings settings_{kSection, kPrefPrefix};
};

}  // namespace platform
