#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard Base64 with padding.
class Base64 {
 public:
  static std::string Encode(const std::vector<unsigned char>& bytes);
  static std::string Encode(std::string_view text);
  // Accepts missing padding and ignores whitespace; nullopt (logged) on any other character.
  static std::optional<std::vector<unsigned char>> Decode(std::string_view text);
  static std::optional<std::string> DecodeText(std::string_view text);
};

}  // namespace engine
