#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A length of time to the millisecond, with the parts and text forms the game's timers show.
class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
      : ms_(((((static_cast<std::int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000) + milliseconds) {}
  static constexpr TimeSpan FromMilliseconds(std::int64_t ms) {
    TimeSpan span;
    span.ms_ = ms;
    return span;
  }
  // Fractions round to the nearest millisecond.
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromDays(double days);

  // Parts carry the span's sign (a span of -90 s has minutes() -1 and seconds() -30).
  constexpr int days() const { return static_cast<int>(ms_ / 86400000); }
  constexpr int hours() const { return static_cast<int>(ms_ / 3600000 % 24); }
  constexpr int minutes() const { return static_cast<int>(ms_ / 60000 % 60); }
  constexpr int seconds() const { return static_cast<int>(ms_ / 1000 % 60); }
  constexpr int milliseconds() const { return static_cast<int>(ms_ % 1000); }
  constexpr std::int64_t totalMillisecondsInt() const { return ms_; }
  constexpr double totalMilliseconds() const { return static_cast<double>(ms_); }
  constexpr double totalSeconds() const { return static_cast<double>(ms_) / 1000.0; }
  constexpr double totalMinutes() const { return static_cast<double>(ms_) / 60000.0; }
  constexpr double totalHours() const { return static_cast<double>(ms_) / 3600000.0; }
  constexpr double totalDays() const { return static_cast<double>(ms_) / 86400000.0; }

  // "[-][d.]hh:mm:ss[.fff]".
  std::string ToString() const;
  // Custom patterns: d to dddddddd (days, at least that many digits), h/hh, m/mm, s/ss (parts,
  // hh etc. two digits), f to fff (fractions), F to FFF (fractions without trailing zeros),
  // '\x' and 'text' literals; "%d" or "%h" alone gives that one part. "c" and "g" give ToString.
  // Custom forms show no sign.
  std::string Format(std::string_view pattern) const;

  constexpr TimeSpan operator+(TimeSpan other) const { return FromMilliseconds(ms_ + other.ms_); }
  constexpr TimeSpan operator-(TimeSpan other) const { return FromMilliseconds(ms_ - other.ms_); }
  constexpr TimeSpan operator-() const { return FromMilliseconds(-ms_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  std::int64_t ms_ = 0;
};

}  // namespace engine
