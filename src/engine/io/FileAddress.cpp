/*
 * Recognises file addresses, strips the scheme and decodes escapes. Callers check the scheme
 * first, since stripping it removes a fixed number of characters.
 */
#include "engine/io/FileAddress.h"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

constexpr std::string_view kScheme = "file://";

// The byte two hex digits give, or -1.
int HexByte(std::string_view digits) {
  unsigned value = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
  // Parsing must reach the end, or "4g" would pass as 4.
  return error == std::errc() && stop == end ? static_cast<int>(value) : -1;
}

}  // namespace

bool FileAddress::Is(std::string_view text) {
  if (text.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kScheme[i]) return false;
  }
  return true;
}

std::string_view FileAddress::Rest(std::string_view address) {
  std::string_view rest = address.substr(kScheme.size());
  // Nine characters cover the host name alone, so the slash stays and localhost/x gives /x.
  if (rest.starts_with("localhost/")) rest.remove_prefix(9);
  return rest;
}

std::string FileAddress::Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the '%': "%41" becomes 'A', while "%4" is copied unchanged.
    const int byte = text[i] == '%' && i + 2 < text.size() ? HexByte(text.substr(i + 1, 2)) : -1;
    if (byte >= 0) {
      out += static_cast<char>(byte);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace engine
