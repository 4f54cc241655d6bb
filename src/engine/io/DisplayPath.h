#pragma once

#include <string>
#include <string_view>

namespace engine {

// A path or file:// address as a log line may show it: relative to the data folder, or to the
// assets folder for built-in files; anything else by its file name only, so logs never carry the
// user's home folder.
std::string DisplayPath(std::string_view pathOrAddress);

}  // namespace engine
