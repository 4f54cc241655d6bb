/*
 * Builds time spans from fractional units and writes them as text. The factories share one scaling
 * and rounding step. Both text forms print absolute values of the parts, since a negative span has
 * negative parts; ToString then adds the sign itself, and Format hands the standard patterns over
 * to it.
 */
#include "engine/system/TimeSpan.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

std::string Padded(std::int64_t value, size_t digits) {
  std::string text = std::to_string(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

// Milliseconds as a fraction of a second with this many digits (beyond three, zeros).
std::string Fraction(int ms, size_t digits, bool trimZeros) {
  // Padded to three places first, so 50 ms reads "050". Shorter forms cut digits without rounding,
  // and trimming turns 0 ms into empty text.
  std::string text = Padded(ms, 3);
  if (digits < 3) {
    text.resize(digits);
  } else {
    text.append(digits - 3, '0');
  }
  if (trimZeros) {
    while (!text.empty() && text.back() == '0') text.pop_back();
  }
  return text;
}

TimeSpan FromUnits(double count, double msPerUnit) {
  // Halves round away from zero: 0.0625 s gives 63 ms, and -0.0625 s gives -63 ms.
  return TimeSpan::FromMilliseconds(static_cast<std::int64_t>(std::llround(count * msPerUnit)));
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
  return FromUnits(seconds, 1000.0);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
  return FromUnits(minutes, 60000.0);
}
TimeSpan TimeSpan::FromHours(double hours) {
  return FromUnits(hours, 3600000.0);
}
TimeSpan TimeSpan::FromDays(double days) {
  return FromUnits(days, 86400000.0);
}

std::string TimeSpan::ToString() const {
  // The sign comes from the whole span, because the larger parts may all be zero: -500 ms gives
  // "-00:00:00.500". A span of 93784005 ms gives "1.02:03:04.005".
  std::string out = ms_ < 0 ? "-" : "";
  int d = std::abs(days());
  if (d != 0) out += std::to_string(d) + ".";
  out += Padded(std::abs(hours()), 2) + ":" + Padded(std::abs(minutes()), 2) + ":" + Padded(std::abs(seconds()), 2);
  int ms = std::abs(milliseconds());
  if (ms != 0) out += "." + Padded(ms, 3);
  return out;
}

std::string TimeSpan::Format(std::string_view pattern) const {
  if (pattern.empty() || pattern == "c" || pattern == "g" || pattern == "G") return ToString();
  // The percent sign lets a single letter stand as a custom pattern, so "%d" is handled as "d".
  if (pattern.size() == 2 && pattern[0] == '%') pattern.remove_prefix(1);
  const std::int64_t d = std::abs(static_cast<std::int64_t>(days()));
  const int h = std::abs(hours());
  const int m = std::abs(minutes());
  const int s = std::abs(seconds());
  const int ms = std::abs(milliseconds());
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    switch (c) {
      case 'd': out += Padded(d, run); break;
      // Hours are the part left after whole days: 30 hours show as "06" with hh, and the day
      // appears only if the pattern has d.
      case 'h': out += Padded(h, run >= 2 ? 2 : 1); break;
      case 'm': out += Padded(m, run >= 2 ? 2 : 1); break;
      case 's': out += Padded(s, run >= 2 ? 2 : 1); break;
      case 'f': out += Fraction(ms, run, false); break;
      case 'F': out += Fraction(ms, run, true); break;
      case '\\':
        if (i + 1 < pattern.size()) out += pattern[i + 1];
        // Skips the backslash and the character it protects, so that character is not read as a
        // pattern letter.
        i += 2;
        continue;
      case '\'':
      case '"': {
        size_t close = pattern.find(c, i + 1);
        // An unclosed quote runs to the end of the pattern.
        if (close == std::string_view::npos) close = pattern.size();
        out.append(pattern.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
      case '%': ++i; continue;
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

}  // namespace engine
