#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The platform's picker of files on the device.
class FilePickerBackend {
 public:
  virtual ~FilePickerBackend() = default;
  // Lets the player pick files of these types ("audio/midi", ...); done gets the paths picked,
  // none when the player cancelled.
  virtual void PickFiles(const std::vector<std::string>& mimeTypes,
                         std::function<void(std::vector<std::string>)> done) = 0;
};

// The current engine's file picker. The answer always comes on a later frame; without a backend it
// is no file.
class FilePickerService {
 public:
  using Done = std::function<void(std::vector<std::string>)>;

  static void SetBackend(FilePickerBackend* backend);
  static FilePickerBackend* backend();
  static void PickFiles(const std::vector<std::string>& mimeTypes, Done done);
};

}  // namespace engine
