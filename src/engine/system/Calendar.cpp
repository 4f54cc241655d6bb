/*
 * Turns Unix milliseconds into calendar dates in a zone and back, and writes dates as text. An
 * instant is shifted by the zone's offset into wall milliseconds, which split into a day count and
 * a time of day; the day count then becomes year, month and day. The reverse path rebuilds wall
 * milliseconds from the fields and takes the offset off again. The clock derives "now" from one
 * base value whose meaning depends on the mode, so the calls that choose a mode also reset that
 * base.
 */
#include "engine/system/Calendar.h"

#include <chrono>
#include <ctime>

#include "engine/Engine.h"

namespace engine {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// C++ division cuts toward zero; this rounds down, so instants before 1970 land in the right day.
// For -1 ms the day is -1, not 0, which leaves 86399999 ms as the time of day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // The fraction gives the days before a month in a March-based year: March gives 0, April (153 *
  // 1 + 2) / 5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Taking out the leap days first lets a plain division by 365 find the year, 0 to 399. The last
  // day, 146096, becomes 145999 and gives 399 rather than 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The fields are told from wallMs, while unixMs is stored as given, so the result still names the
// true instant.
DateTime FromWallMs(std::int64_t wallMs, int offsetMinutes, std::int64_t unixMs) {
  DateTime t;
  std::int64_t days = FloorDiv(wallMs, kMsPerDay);
  std::int64_t msOfDay = wallMs - days * kMsPerDay;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(msOfDay / 3600000);
  t.minute = static_cast<int>(msOfDay / 60000 % 60);
  t.second = static_cast<int>(msOfDay / 1000 % 60);
  t.millisecond = static_cast<int>(msOfDay % 1000);
  // The remainder can be as low as -6, so 11 (4 for Thursday plus 7) keeps the sum positive: day
  // -1 gives 10 % 7 = 3, a Wednesday.
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.dayOfYear = static_cast<int>(days - DaysFromCivil(t.year, 1, 1) + 1);
  t.utcOffsetMinutes = offsetMinutes;
  t.unixMs = unixMs;
  return t;
}

// Reads only the date and time fields. The time parts are simply added up, so an hour of 25 runs
// on into the next day.
std::int64_t WallMsOf(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kMsPerDay + t.hour * 3600000LL + t.minute * 60000LL +
         t.second * 1000LL + t.millisecond;
}

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Widens but never cuts: 2024 with one digit stays "2024".
std::string Padded(int value, size_t digits) {
  std::string text = std::to_string(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

}  // namespace

// Works through the pattern in runs of one repeated character, and the run's length picks the
// form. For 2024-03-05 07:08:09, "yyMMdd_HHmmss" gives "240305_070809".
std::string DateTime::Format(std::string_view pattern) const {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    switch (c) {
      case 'y': out += run <= 2 ? Padded(year % 100, run) : Padded(year, run); break;
      case 'M':
        if (run >= 4) {
          out += kMonthNames[(month - 1) % 12];
        } else if (run == 3) {
          out += std::string(kMonthNames[(month - 1) % 12]).substr(0, 3);
        } else {
          out += Padded(month, run);
        }
        break;
      case 'd':
        if (run >= 4) {
          out += kDayNames[dayOfWeek % 7];
        } else if (run == 3) {
          out += std::string(kDayNames[dayOfWeek % 7]).substr(0, 3);
        } else {
          out += Padded(day, run);
        }
        break;
      case 'H': out += Padded(hour, run >= 2 ? 2 : 1); break;
      case 'h': out += Padded(hour12, run >= 2 ? 2 : 1); break;
      case 'm': out += Padded(minute, run >= 2 ? 2 : 1); break;
      case 's': out += Padded(second, run >= 2 ? 2 : 1); break;
      case 'f': {
        std::string ms = Padded(millisecond, 3);
        // Digits are cut, not rounded: 987 ms gives "98" for ff and "98700" for fffff.
        out += run <= 3 ? ms.substr(0, run) : ms + std::string(run - 3, '0');
        break;
      }
      case 't': out += hour < 12 ? (run >= 2 ? "AM" : "A") : (run >= 2 ? "PM" : "P"); break;
      case '\\':
        // Takes the next character literally and steps over both, bypassing the run step below. A
        // backslash at the very end adds nothing.
        if (i + 1 < pattern.size()) out += pattern[i + 1];
        i += 2;
        continue;
      case '\'':
      case '"': {
        size_t close = pattern.find(c, i + 1);
        // A quote without a partner takes in the rest of the pattern.
        if (close == std::string_view::npos) close = pattern.size();
        out.append(pattern.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

std::string DateTime::ToString() const {
  return Format("yyyy-MM-dd HH:mm:ss");
}

CalendarClock::CalendarClock(Engine& engine) : engine_(engine) {}

std::int64_t CalendarClock::UnixTimeMs() const {
  switch (mode_) {
    case Mode::Fixed: return baseMs_;
    // Engine seconds since the anchor are added as whole milliseconds, with any fraction cut off.
    case Mode::Running: return baseMs_ + static_cast<std::int64_t>((engine_.RealNow() - anchorRealSeconds_) * 1000.0);
    case Mode::System: break;
  }
  return Calendar::SystemUnixTimeMs() + baseMs_;
}

void CalendarClock::SetFixedNow(std::int64_t unixMs) {
  mode_ = Mode::Fixed;
  baseMs_ = unixMs;
}

void CalendarClock::StartNowAt(std::int64_t unixMs) {
  mode_ = Mode::Running;
  baseMs_ = unixMs;
  // Taken together with the base; an older anchor would add time that passed before this call.
  anchorRealSeconds_ = engine_.RealNow();
}

// Leaves mode and anchor alone, since every mode counts from baseMs_. A negative ms moves "now"
// back.
void CalendarClock::AdvanceNow(std::int64_t ms) {
  baseMs_ += ms;
}

void CalendarClock::UseSystemNow() {
  mode_ = Mode::System;
  // In System mode the base is a shift, so a leftover fixed instant would be added to the
  // machine's time.
  baseMs_ = 0;
}

void CalendarClock::SetUtcOffsetMinutes(int minutes) {
  fixedOffsetMinutes_ = minutes;
}

void CalendarClock::UseLocalZone() {
  fixedOffsetMinutes_.reset();
}

// A fixed offset wins over the machine's zone. Otherwise the answer depends on the instant,
// because daylight saving changes it; a failed conversion counts as UTC.
int CalendarClock::UtcOffsetMinutesAt(std::int64_t unixMs) const {
  if (fixedOffsetMinutes_) return *fixedOffsetMinutes_;
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

DateTime CalendarClock::ToLocal(std::int64_t unixMs) const {
  int offset = UtcOffsetMinutesAt(unixMs);
  // With an offset of 420, instant 0 becomes wall time 25200000, which reads 07:00 on 1970-01-01.
  return FromWallMs(unixMs + offset * 60000LL, offset, unixMs);
}

DateTime CalendarClock::ToUtc(std::int64_t unixMs) {
  return FromWallMs(unixMs, 0, unixMs);
}

std::int64_t CalendarClock::FromLocal(const DateTime& local) const {
  std::int64_t wall = WallMsOf(local);
  // One offset holds for all instants here, so no guess is needed.
  if (fixedOffsetMinutes_) return wall - *fixedOffsetMinutes_ * 60000LL;
  // Guess with the offset at the wall time taken as UTC, then settle on the offset of the guess
  // (two rounds cover a daylight-saving change between the two).
  std::int64_t guess = wall - UtcOffsetMinutesAt(wall) * 60000LL;
  guess = wall - UtcOffsetMinutesAt(guess) * 60000LL;
  return wall - UtcOffsetMinutesAt(guess) * 60000LL;
}

std::int64_t CalendarClock::FromUtc(const DateTime& utc) {
  return WallMsOf(utc);
}

// Steps by calendar day instead of adding 24 hours, so days of 23 or 25 hours come out right.
// Starting exactly at midnight gives the following one.
std::int64_t CalendarClock::NextLocalMidnightMs(std::int64_t unixMs) const {
  DateTime local = ToLocal(unixMs);
  std::int64_t nextDay = DaysFromCivil(local.year, local.month, local.day) + 1;
  DateTime midnight;
  CivilFromDays(nextDay, midnight.year, midnight.month, midnight.day);
  std::int64_t result = FromLocal(midnight);
  // A zone change can put the computed midnight at or before the start; take the day after.
  if (result <= unixMs) {
    CivilFromDays(nextDay + 1, midnight.year, midnight.month, midnight.day);
    result = FromLocal(midnight);
  }
  return result;
}

TimeSpan CalendarClock::TimeUntilNextLocalMidnight() const {
  // Read once, so the midnight and the time left are measured from the same instant.
  std::int64_t now = UnixTimeMs();
  return TimeSpan::FromMilliseconds(NextLocalMidnightMs(now) - now);
}

CalendarClock& Calendar::clock() {
  // Looked up on each call, so the static calls follow whichever engine is current.
  return Engine::Current().Get<CalendarClock>();
}

std::int64_t Calendar::SystemUnixTimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace engine
