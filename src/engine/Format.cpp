/*
 * Turns numbers into display text and fills positional holes in message patterns. FormatArgs scans
 * a pattern once and replaces a hole that names an argument with that argument's ready-made text,
 * or passes the raw number to FormatNumber when the hole carries a spec. FormatNumber falls back
 * to ToText for an empty pattern. The functions share no state, so calls may come in any order.
 */
#include "engine/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string ToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Shortest text that reads back to the same value.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    // 0.1 stops at precision 1 with "0.1". Seventeen significant digits are enough to round-trip a
    // double, so the last pass matches at the latest.
    if (std::strtod(buf, nullptr) == value) break;
  }
  std::string s(buf);
  if (s.find('e') != std::string::npos) {
    // 100000 comes out as "1e+05" above, so it is printed again as "100000.000000000000000" and
    // trimmed to "100000". The point stops the trimming before it eats zeros of the whole part.
    std::snprintf(buf, sizeof buf, "%.15f", value);
    s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

std::string ToText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    // Compared as float: 0.1f already matches at "0.1", while the double it widens to would need
    // many more digits.
    if (std::strtof(buf, nullptr) == value) break;
  }
  std::string s(buf);
  if (s.find('e') != std::string::npos) return ToText(static_cast<double>(value));
  return s;
}

namespace {

std::string GroupThousands(const std::string& digits) {
  std::string out;
  int count = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    // Walking from the right, a comma goes in after each full group of three: "1234567" becomes
    // "1,234,567". The count > 0 test keeps one from landing after the last digit.
    if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++count;
  }
  return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  char buf[128];
  if (pattern.empty()) return ToText(value);
  char kind = pattern[0];
  if ((kind == 'N' || kind == 'n' || kind == 'F' || kind == 'f') &&
      (pattern.size() == 1 || std::isdigit(static_cast<unsigned char>(pattern[1])))) {
    int decimals = pattern.size() > 1 ? std::atoi(std::string(pattern.substr(1)).c_str()) : 2;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
    std::string s(buf);
    if (kind == 'N' || kind == 'n') {
      auto dot = s.find('.');
      std::string whole = s.substr(0, dot);
      std::string frac = dot == std::string::npos ? "" : s.substr(dot);
      s = GroupThousands(whole) + frac;
    }
    // buf still holds the rounded text without commas, so -0.004 with "F2" reads back as 0 and
    // prints "0.00", not "-0.00".
    bool negative = value < 0 && std::strtod(buf, nullptr) != 0.0;
    return negative ? "-" + s : s;
  }
  // Custom patterns made of zeros with an optional fraction: "0", "00", "0.0", "0.00".
  auto dot = pattern.find('.');
  int minWhole = static_cast<int>(dot == std::string_view::npos ? pattern.size() : dot);
  int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
  // Only the lengths of the pattern's two sides matter. "00.00" gives a width of 2 + 2 + 1 for the
  // point, so 3.14159 prints as "03.14".
  std::snprintf(buf, sizeof buf, "%0*.*f", minWhole + (decimals > 0 ? decimals + 1 : 0), decimals, std::fabs(value));
  std::string s(buf);
  bool negative = value < 0 && std::strtod(buf, nullptr) != 0.0;
  return negative ? "-" + s : s;
}

std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args,
                       const std::vector<double>* numbers) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = pattern.find('}', i);
      if (close == std::string_view::npos) {
        out.append(pattern.substr(i));
        break;
      }
      std::string_view hole = pattern.substr(i + 1, close - i - 1);
      std::string_view spec;
      if (auto colon = hole.find(':'); colon != std::string_view::npos) {
        spec = hole.substr(colon + 1);
        hole = hole.substr(0, colon);
      }
      bool numeric = !hole.empty();
      for (char h : hole) numeric = numeric && std::isdigit(static_cast<unsigned char>(h));
      // An empty or non-numeric hole gets an index past the end, so it takes the branch that
      // copies it unchanged.
      size_t index = numeric ? std::strtoul(std::string(hole).c_str(), nullptr, 10) : args.size();
      if (index < args.size()) {
        if (!spec.empty() && numbers && index < numbers->size()) {
          out += FormatNumber((*numbers)[index], spec);
        } else {
          out += args[index];
        }
      } else {
        out.append(pattern.substr(i, close - i + 1));
      }
      i = close;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace engine
