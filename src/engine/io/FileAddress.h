#pragma once

#include <string>
#include <string_view>

namespace engine {

// file:// addresses, read the same way by audio clips and web requests.
class FileAddress {
 public:
  // Whether the text starts with file://, in any case.
  static bool Is(std::string_view text);
  // What follows the scheme, still escaped; file://localhost/x and file:///x name the same file,
  // so a leading "localhost" is dropped. Only for text that Is a file address.
  static std::string_view Rest(std::string_view address);
  // Percent escapes decoded; a '%' without two hex digits after it stays as it is.
  static std::string Unescape(std::string_view text);
};

}  // namespace engine
