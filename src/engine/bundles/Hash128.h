#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A bundle's 128-bit version hash, written as 32 hexadecimal digits.
struct Hash128 {
  std::array<std::uint8_t, 16> bytes{};

  // Nothing unless the text is exactly 32 hex digits (either case).
  static std::optional<Hash128> Parse(std::string_view text);
  // 32 lower-case hex digits.
  std::string ToString() const;
  // The all-zero hash stands for "no version".
  bool isValid() const;

  bool operator==(const Hash128&) const = default;
};

}  // namespace engine
