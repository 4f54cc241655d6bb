#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>

// A version read from dot-separated numbers ("1.4.2", "2.0.1.7"), ordered field by field;
// extra is -1 when absent.
struct SemVer {
  int major = 0;
  int minor = 0;
  int patch = 0;
  int extra = -1;

  constexpr SemVer() = default;
  constexpr SemVer(int major_, int minor_, int patch_, int extra_ = -1)
      : major(major_), minor(minor_), patch(patch_), extra(extra_) {}
  // The kit's strict form: three or four numbers after trimming; anything else warns
  // "Invalid SemVer string: [...]" and gives ZERO.
  explicit SemVer(const std::string& text);

  static const SemVer ZERO;

  // The lenient form the update check reads: one to four numbers. Empty, non-numeric or negative
  // fields give nullopt.
  static std::optional<SemVer> Parse(const std::string& text);

  bool isValid() const { return *this != ZERO; }
  int CompareTo(const SemVer& other) const;
  static int Compare(const SemVer& a, const SemVer& b) { return a.CompareTo(b); }
  bool Equals(const SemVer& other) const { return *this == other; }
  std::size_t GetHashCode() const;
  // "-" for ZERO.
  std::string ToString() const;
  auto operator<=>(const SemVer&) const = default;
};

inline constexpr SemVer SemVer::ZERO{0, 0, 0, -1};
