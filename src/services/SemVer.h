#pragma once

#include <compare>
#include <optional>
#include <string>

// A version read from dot-separated numbers ("1.4.2", "2.0.1.7"), ordered field by field;
// extra is -1 when absent.
struct SemVer {
  int major = 0;
  int minor = 0;
  int patch = 0;
  int extra = -1;

  // Empty, non-numeric or negative fields give nullopt.
  static std::optional<SemVer> Parse(const std::string& text);
  std::string ToString() const;
  auto operator<=>(const SemVer&) const = default;
};
