/*
 * Checks the conversions between Unix milliseconds and calendar fields, the search for the next
 * local midnight, and the parts and text of time spans. Most of the calendar tests work on the
 * clock that Calendar::clock() returns by reference: they first choose where "now" comes from and
 * which offset or zone applies, then read the result through the static Calendar calls, which see
 * the same settings. Expected values are written out as literals, so an error in the conversion
 * cannot hide in the expectation.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/system/Calendar.h"
#include "engine/system/TimeSpan.h"
#include "platform/headless/HeadlessHost.h"

using engine::Calendar;
using engine::CalendarClock;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// 2024-02-29 12:34:56.789 UTC, a Thursday.
constexpr std::int64_t kLeapDayMs = 1709210096789;

// Puts the process into a given time zone for one scope. TZ belongs to the whole process, so other
// threads that read local time meanwhile see it too. tzset() follows each change because not every
// local-time function rereads the variable by itself.
class ScopedZone {
 public:
  explicit ScopedZone(const char* tz) {
    // The old text is copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedZone() {
    // A variable that was not set has to be removed again; the optional keeps "unset" apart from
    // "set to some text".
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

// Converts each instant to UTC fields and back. Weekdays count from Sunday as 0, so Thursday
// 1970-01-01 gives 4; days of the year count from 1, so 29 February is 31 + 29 = 60.
TEST(Calendar, UtcDatesOfKnownInstants) {
  struct Case {
    std::int64_t ms;
    int year, month, day, hour, minute, second, millisecond, dayOfWeek, dayOfYear;
  };
  // The row for -1 needs rounding down rather than towards zero: it is day -1 with 86399999 ms
  // left over, which is 1969-12-31 23:59:59.999. The row for 2000 is a leap day in a century year
  // that divides by 400.
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 0, 4, 1},
      {kLeapDayMs, 2024, 2, 29, 12, 34, 56, 789, 4, 60},
      {-1, 1969, 12, 31, 23, 59, 59, 999, 3, 365},
      {951782400000, 2000, 2, 29, 0, 0, 0, 0, 2, 60},
      {4102444800000, 2100, 1, 1, 0, 0, 0, 0, 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    DateTime t = CalendarClock::ToUtc(c.ms);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.millisecond, c.millisecond);
    EXPECT_EQ(t.dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(t.dayOfYear, c.dayOfYear);
    EXPECT_EQ(CalendarClock::FromUtc(t), c.ms);
  }
}

// Twelve hours added to 12:34 on 29 February cross midnight, so the local day, month and weekday
// all differ from the UTC ones.
TEST(Calendar, FixedNowAndOffsetGiveTheLocalDate) {
  platform::HeadlessHost host;
  auto& clock = Calendar::clock();
  clock.SetFixedNow(kLeapDayMs);
  clock.SetUtcOffsetMinutes(12 * 60);
  EXPECT_EQ(Calendar::UnixTimeMs(), kLeapDayMs);
  DateTime local = Calendar::Now();
  EXPECT_EQ(local.Format("yyyy-MM-dd HH:mm:ss.fff"), "2024-03-01 00:34:56.789");
  EXPECT_EQ(local.dayOfWeek, 5);
  EXPECT_EQ(local.utcOffsetMinutes, 720);
  // The fields hold local time while unixMs still names the same instant, so shifting the fields
  // must not shift it. FromLocal has to take the 720 minutes off again to get back there.
  EXPECT_EQ(local.unixMs, kLeapDayMs);
  EXPECT_EQ(clock.FromLocal(local), kLeapDayMs);
  EXPECT_EQ(Calendar::UtcNow().Format("yyMMdd_HHmmss"), "240229_123456");
  host.Step(30);
  EXPECT_EQ(Calendar::UnixTimeMs(), kLeapDayMs);  // fixed means fixed
  // A fixed now moves only when told to. One day of 86400000 ms leads from 1 March 00:34 to 2
  // March 00:34, and the 12-hour pattern writes hour 0 as 12 AM.
  clock.AdvanceNow(86400000);
  EXPECT_EQ(Calendar::Now().Format("ddd d MMM yyyy, h:mm tt"), "Sat 2 Mar 2024, 12:34 AM");
}

// Here now starts at a given instant and runs on with the host's real time: 3600.5 s add 3600500
// ms, so the half second is kept. AdvanceNow then shifts the running clock, backwards as well.
TEST(Calendar, RunningNowFollowsTheEnginesClock) {
  platform::HeadlessHost host;
  auto& clock = Calendar::clock();
  clock.StartNowAt(kLeapDayMs);
  host.AdvanceRealTime(3600.5);
  EXPECT_EQ(Calendar::UnixTimeMs(), kLeapDayMs + 3600500);
  clock.AdvanceNow(-500);
  EXPECT_EQ(Calendar::UnixTimeMs(), kLeapDayMs + 3600000);
  clock.UseSystemNow();
  // The two sides are read one after the other, so they may differ a little; the test allows one
  // second.
  EXPECT_NEAR(static_cast<double>(Calendar::UnixTimeMs()), static_cast<double>(Calendar::SystemUnixTimeMs()), 1000.0);
}

// The expected midnight comes from shifting now by the offset, going up to the next whole day and
// shifting back. For UTC+5:45, 23:30 becomes 05:15 on the 11th, 18 h 45 min before midnight, and
// 67500000 ms later is the value in the table.
TEST(Calendar, NextLocalMidnightAcrossUtcOffsets) {
  struct Case {
    const char* utcNow;
    std::int64_t nowMs;
    int offsetMinutes;
    std::int64_t midnightMs;
  };
  // 2024-03-10 23:30 UTC.
  const std::int64_t now = 1710113400000;
  // The last row starts on a midnight and expects the following one, 86400000 ms later: the answer
  // lies strictly after now, so the time left is not zero there.
  const Case cases[] = {
      {"UTC", now, 0, 1710115200000},         // 2024-03-11 00:00 UTC
      {"UTC+7", now, 420, 1710176400000},     // local 03-11 06:30 -> 03-12 00:00 = 03-11 17:00 UTC
      {"UTC-5", now, -300, 1710133200000},    // local 03-10 18:30 -> 03-11 00:00 = 03-11 05:00 UTC
      {"UTC+5:45", now, 345, 1710180900000},  // local 03-11 05:15 -> 03-12 00:00 = 03-11 18:15 UTC
      {"UTC+14", now, 840, 1710151200000},    // local 03-11 13:30 -> 03-12 00:00 = 03-11 10:00 UTC
      {"exactly midnight", 1710115200000, 0, 1710201600000},
  };
  platform::HeadlessHost host;
  auto& clock = Calendar::clock();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utcNow);
    clock.SetFixedNow(c.nowMs);
    clock.SetUtcOffsetMinutes(c.offsetMinutes);
    std::int64_t midnight = Calendar::NextLocalMidnightMs();
    EXPECT_EQ(midnight, c.midnightMs);
    DateTime local = Calendar::ToLocal(midnight);
    EXPECT_EQ(local.hour * 60 + local.minute, 0);
    EXPECT_EQ(clock.TimeUntilNextLocalMidnight().totalMillisecondsInt(), c.midnightMs - c.nowMs);
  }
}

TEST(Calendar, MachineZoneFollowsItsDaylightSavingRules) {
  // In this POSIX rule the 5 means five hours behind UTC. Summer time runs from the second Sunday
  // in March to the first Sunday in November. The guard is declared first, so the zone is in place
  // before UseLocalZone and is put back last.
  ScopedZone zone("EST5EDT,M3.2.0,M11.1.0");
  platform::HeadlessHost host;
  auto& clock = Calendar::clock();
  clock.UseLocalZone();
  // 2024-03-10 03:00 UTC is 22:00 EST on the 9th; the clocks go forward at 02:00 on the 10th.
  clock.SetFixedNow(1710039600000);
  EXPECT_EQ(clock.UtcOffsetMinutesAt(1710039600000), -300);
  EXPECT_EQ(Calendar::Now().Format("yyyy-MM-dd HH:mm"), "2024-03-09 22:00");
  std::int64_t midnight = Calendar::NextLocalMidnightMs();
  EXPECT_EQ(midnight, 1710046800000);  // 03-10 00:00 EST = 05:00 UTC
  // The next one comes 23 hours later: that day has no 02:00 to 03:00.
  EXPECT_EQ(clock.NextLocalMidnightMs(midnight), midnight + 23 * 3600000LL);
  // The offset depends on the instant asked about. Adding a plain 24 hours to the midnight would
  // have given 01:00 summer time on the 11th.
  EXPECT_EQ(clock.UtcOffsetMinutesAt(midnight + 23 * 3600000LL), -240);
}

// The constructor takes days, hours, minutes, seconds and milliseconds. hours() is what remains
// within the day, 2 here, while totalHours() counts the day too and starts from 26.
TEST(TimeSpan, PartsAndTotals) {
  TimeSpan span(1, 2, 3, 4, 567);
  EXPECT_EQ(span.days(), 1);
  EXPECT_EQ(span.hours(), 2);
  EXPECT_EQ(span.minutes(), 3);
  EXPECT_EQ(span.seconds(), 4);
  EXPECT_EQ(span.milliseconds(), 567);
  EXPECT_DOUBLE_EQ(span.totalHours(), 26.0 + 3 / 60.0 + 4.567 / 3600.0);
  // Negative spans are split towards zero and each part carries the sign: -90 s is -1 min and -30
  // s, not -2 min and 30 s.
  EXPECT_EQ(TimeSpan::FromSeconds(-90).minutes(), -1);
  EXPECT_EQ(TimeSpan::FromSeconds(-90).seconds(), -30);
  EXPECT_EQ(TimeSpan::FromHours(1.5), TimeSpan(0, 1, 30, 0));
  EXPECT_LT(TimeSpan::FromMinutes(1), TimeSpan::FromSeconds(61));
}

TEST(TimeSpan, Formats) {
  struct Case {
    TimeSpan span;
    const char* pattern;
    const char* text;
  };
  // Custom patterns leave out the sign and any part they do not name; "c" writes the sign, and the
  // days and fraction only where they are not zero. The f digits keep their zeros, so 50 ms under
  // ff is "05". The F digits drop trailing zeros, but a quoted dot before them stays, which gives
  // "02.".
  const Case cases[] = {
      {TimeSpan(0, 5, 4, 3), "hh\\:mm\\:ss", "05:04:03"},
      {TimeSpan(2, 5, 4, 3), "hh\\:mm\\:ss", "05:04:03"},  // days are not shown
      {TimeSpan(2, 5, 4, 3), "%d", "2"},
      {TimeSpan(2, 5, 4, 3), "%h", "5"},
      {TimeSpan(12, 5, 4, 3), "dd\\.hh", "12.05"},
      {TimeSpan(0, 0, 1, 2, 50), "m\\:ss\\.ff", "1:02.05"},
      {TimeSpan(0, 0, 1, 2, 500), "ss\\.FFF", "02.5"},
      {TimeSpan(0, 0, 0, 2, 0), "ss'.'FFF", "02."},
      {-TimeSpan(0, 1, 2, 3), "hh\\:mm\\:ss", "01:02:03"},
      {TimeSpan(1, 2, 3, 4, 5), "c", "1.02:03:04.005"},
      {-TimeSpan(0, 0, 0, 30), "c", "-00:00:30"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.span.Format(c.pattern), c.text) << c.pattern;
}
