/*
 * Makes a folder with a unique name, lists what is left in it and removes it at the end.
 */
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace testsupport {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "dravonquil-test-XXXXXX").string();
  // mkdtemp fills in the X's in place and gives null on failure; path_ then stays empty and the
  // destructor removes nothing.
  if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchFolder::List() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(path_, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ScratchFolder::ListFiles() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(path_, ec)) {
    if (e.is_regular_file(ec)) names.push_back(fs::relative(e.path(), path_, ec).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
