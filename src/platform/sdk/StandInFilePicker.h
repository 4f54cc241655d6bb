#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/FilePickerService.h"
#include "platform/sdk/StandInSettings.h"

namespace platform {

// The device file picker of a desktop build. The window has no picker of its own to open, so the
// "picked" files come from a test's queue, then from the command line (--pick-files), then from
// its settings (section "standin_file_picker", preferences "StandInFilePicker.<name>"): "paths",
// the files picked, separated by commas. Only charts and MP3 files are handed over, as the phone's
// picker of those types would; nothing left means the player cancelled.
class StandInFilePicker : public engine::FilePickerBackend {
 public:
  static constexpr const char* kSection = "standin_file_picker";
  static constexpr const char* kPrefPrefix = "StandInFilePicker.";

  ~StandInFilePicker() override;

  StandInSettings& settings() { return settings_; }
  // The answer of the next pick; each queued answer is used once.
  void QueuePick(std::vector<std::string> paths) { queued_.push_back(std::move(paths)); }
  // The answer of every pick with nothing queued (the command line's --pick-files).
  void SetPickedFiles(std::vector<std::string> paths) { picked_ = std::move(paths); }
  // Whether the picker of the game's types would offer this file (".mid", ".midi", ".mp3").
  static bool IsPickable(const std::string& path);

  void PickFiles(const std::vector<std::string>& mimeTypes,
                 std::function<void(std::vector<std::string>)> done) override;

 private:
  StandInSettings settings_{kSection, kPrefPrefix};
  std::deque<std::vector<std::string>> queued_;
  std::optional<std::vector<std::string>> picked_;
};

}  // namespace platform
