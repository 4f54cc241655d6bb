#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct ExeResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs the game's executable with these arguments and waits for it.
ExeResult RunExecutable(const std::string& exe, const std::vector<std::string>& args);

// A fresh folder under the system's temporary folder, removed when this goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::optional<nlohmann::json> ReadJsonFile(const std::string& path);

}  // namespace testsupport
