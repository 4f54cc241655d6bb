#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/system/TimeSpan.h"

namespace engine {

class Engine;

// A calendar date and time of day in one zone, with the instant it names.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday
  int dayOfYear = 1;  // 1..366
  int utcOffsetMinutes = 0;
  std::int64_t unixMs = 0;

  // Custom patterns: yyyy, yy, MMMM, MMM, MM, M, dddd, ddd, dd, d, HH, H, hh, h, mm, m, ss, s,
  // fff, ff, f, tt; '\x' and 'text' literals; anything else as written ("yyMMdd_HHmmss").
  std::string Format(std::string_view pattern) const;
  // "yyyy-MM-dd HH:mm:ss".
  std::string ToString() const;
};

// The calendar clock: the wall-clock instant and the zone that dates are told in. Tests fix or
// advance "now" and the UTC offset so date rules (daily resets, event windows) are deterministic.
class CalendarClock {
 public:
  explicit CalendarClock(Engine& engine);

  // Unix time in milliseconds.
  std::int64_t UnixTimeMs() const;
  // "now" stays at ms until changed or advanced.
  void SetFixedNow(std::int64_t unixMs);
  // "now" starts at ms and runs on with the engine's real-time clock (a virtual clock in tests).
  void StartNowAt(std::int64_t unixMs);
  // Moves a set "now" on (or, on the machine's clock, shifts it).
  void AdvanceNow(std::int64_t ms);
  void UseSystemNow();

  // A fixed zone, minutes east of UTC (UTC+7 is 420).
  void SetUtcOffsetMinutes(int minutes);
  // Back to the machine's local zone (with its daylight-saving rules).
  void UseLocalZone();
  bool usesLocalZone() const { return !fixedOffsetMinutes_.has_value(); }
  int UtcOffsetMinutesAt(std::int64_t unixMs) const;

  DateTime Now() const { return ToLocal(UnixTimeMs()); }
  DateTime UtcNow() const { return ToUtc(UnixTimeMs()); }
  DateTime ToLocal(std::int64_t unixMs) const;
  static DateTime ToUtc(std::int64_t unixMs);
  // The instant of a local date and time (day of week and offset are ignored).
  std::int64_t FromLocal(const DateTime& local) const;
  static std::int64_t FromUtc(const DateTime& utc);
  // The first local midnight strictly after unixMs.
  std::int64_t NextLocalMidnightMs(std::int64_t unixMs) const;
  std::int64_t NextLocalMidnightMs() const { return NextLocalMidnightMs(UnixTimeMs()); }
  // Time left until the next local midnight.
  TimeSpan TimeUntilNextLocalMidnight() const;

 private:
  enum class Mode { System, Fixed, Running };
  Engine& engine_;
  Mode mode_ = Mode::System;
  std::int64_t baseMs_ = 0;       // Fixed: now; Running: now at anchorReal_; System: shift
  double anchorRealSeconds_ = 0;  // engine real time when Running started
  std::optional<int> fixedOffsetMinutes_;
};

// The current engine's calendar clock.
class Calendar {
 public:
  static CalendarClock& clock();
  static std::int64_t UnixTimeMs() { return clock().UnixTimeMs(); }
  static DateTime Now() { return clock().Now(); }
  static DateTime UtcNow() { return clock().UtcNow(); }
  static DateTime ToLocal(std::int64_t unixMs) { return clock().ToLocal(unixMs); }
  static std::int64_t NextLocalMidnightMs() { return clock().NextLocalMidnightMs(); }
  // The machine's wall clock, for what must not follow a test's clock (log file names).
  static std::int64_t SystemUnixTimeMs();
};

}  // namespace engine
