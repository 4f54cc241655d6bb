#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }
  // Names of everything directly inside, sorted.
  std::vector<std::string> List() const;
  // Names of every file below, relative to the folder, sorted.
  std::vector<std::string> ListFiles() const;

 private:
  std::string path_;
};

}  // namespace testsupport
