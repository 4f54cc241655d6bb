#include "services/SemVer.h"

#include <cctype>
#include <climits>
#include <sstream>
#include <vector>

std::optional<SemVer> SemVer::Parse(const std::string& text) {
  std::vector<int> parts;
  std::stringstream ss(text);
  std::string field;
  while (std::getline(ss, field, '.')) {
    if (field.empty() || field.size() > 9) return std::nullopt;
    for (unsigned char c : field) {
      if (!std::isdigit(c)) return std::nullopt;
    }
    parts.push_back(std::stoi(field));
  }
  if (parts.empty() || parts.size() > 4 || (!text.empty() && text.back() == '.')) return std::nullopt;
  SemVer v;
  v.major = parts[0];
  if (parts.size() > 1) v.minor = parts[1];
  if (parts.size() > 2) v.patch = parts[2];
  if (parts.size() > 3) v.extra = parts[3];
  return v;
}

std::string SemVer::ToString() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (extra >= 0) s += "." + std::to_string(extra);
  return s;
}
