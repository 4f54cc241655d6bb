/*
 * Turns version text into four numbers and back, strictly through the constructor and leniently
 * through Parse. Comparison, hash and text all work on the same four fields, so an absent fourth
 * number, held as -1, counts in each of them.
 */
#include "services/SemVer.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <functional>
#include <regex>
#include <sstream>
#include <vector>

#include "services/kit/Logging.h"

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// A number too large for an int makes the whole text invalid.
bool ToInt(const std::string& digits, int& out) {
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

SemVer::SemVer(const std::string& text) {
  if (text.empty()) return;
  const std::string trimmed = Trim(text);
  static const std::regex pattern(R"(^(\d+)\.(\d+)\.(\d+)(?:\.(\d+))?$)");
  std::smatch match;
  int values[4] = {0, 0, 0, -1};
  bool ok = std::regex_match(trimmed, match, pattern);
  // A missing fourth number leaves its -1. The fields are assigned only after every group has
  // converted, so "1.2.99999999999" gives ZERO and not a half-read 1.2.0.
  for (int i = 0; ok && i < 4; ++i) {
    if (match[i + 1].matched) ok = ToInt(match[i + 1].str(), values[i]);
  }
  if (!ok) {
    Logging::LogWarning("Invalid SemVer string: [" + trimmed + "]");
    return;
  }
  major = values[0];
  minor = values[1];
  patch = values[2];
  extra = values[3];
}

std::optional<SemVer> SemVer::Parse(const std::string& text) {
  std::vector<int> parts;
  std::stringstream ss(text);
  std::string field;
  while (std::getline(ss, field, '.')) {
    // At most nine digits keep the value within an int, so stoi cannot overflow and throw.
    if (field.empty() || field.size() > 9) return std::nullopt;
    for (unsigned char c : field) {
      if (!std::isdigit(c)) return std::nullopt;
    }
    parts.push_back(std::stoi(field));
  }
  // getline yields no empty last field for "1.2.", so a trailing dot needs its own test.
  if (parts.empty() || parts.size() > 4 || (!text.empty() && text.back() == '.')) return std::nullopt;
  SemVer v;
  v.major = parts[0];
  if (parts.size() > 1) v.minor = parts[1];
  if (parts.size() > 2) v.patch = parts[2];
  if (parts.size() > 3) v.extra = parts[3];
  return v;
}

int SemVer::CompareTo(const SemVer& other) const {
  const auto order = *this <=> other;
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::size_t SemVer::GetHashCode() const {
  std::size_t hash = std::hash<int>()(major);
  for (int field : {minor, patch, extra}) hash = hash * 31 + std::hash<int>()(field);
  return hash;
}

std::string SemVer::ToString() const {
  if (*this == ZERO) return "-";
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (extra >= 0) s += "." + std::to_string(extra);
  return s;
}
