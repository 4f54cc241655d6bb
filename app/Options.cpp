/*
 * Turns the command line into an AppOptions and holds the help text. ParseOptions walks the
 * arguments once and hands values that need checking to small parsers, which write their result
 * only when the text passes. The first bad argument ends the walk with a message, but fields set
 * before it keep their new values, so the caller has to check ok before using the options. --tap,
 * --swipe and --type can be repeated, each use adding an entry.
 */
#include "Options.h"

#include <cstdio>
#include <cstdlib>

#include "engine/system/Calendar.h"

namespace {

bool ParseWhole(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll stops at the first character it can't use, so anything but the terminator there means
  // trailing text, as in "12x". A text without digits leaves end at its start and fails the same
  // way.
  if (*end != '\0' || v < 0) return false;
  out = v;
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // Written as !(v > 0) rather than v <= 0 so that NaN, which strtod reads from "nan", is refused
  // as well.
  if (*end != '\0' || !(v > 0)) return false;
  out = v;
  return true;
}

// The "@S" that ends a scripted input: where its '@' is and the seconds after it (0 or more).
bool ParseAtSeconds(const std::string& text, std::size_t& at, double& when) {
  at = text.rfind('@');
  if (at == std::string::npos) return false;
  when = 0;
  // ParseSeconds refuses zero, so the exact text "0" is let through here and when keeps the 0 set
  // above. Other spellings, such as "0.0", still fail.
  return text.substr(at + 1) == "0" || ParseSeconds(text.substr(at + 1), when);
}

// "X,Y@S" or, with four numbers, "X1,Y1,X2,Y2@S".
bool ParseTouch(const std::string& text, int numbers, ScriptedTouch& out) {
  std::size_t at = 0;
  double when = 0;
  if (!ParseAtSeconds(text, at, when)) return false;
  float v[4] = {};
  std::size_t start = 0;
  for (int i = 0; i < numbers; ++i) {
    const std::size_t end = i + 1 < numbers ? text.find(',', start) : at;
    // A comma found only after the '@' gives end > at, and an empty number gives end == start.
    // Surplus numbers fail at the strtof check instead: for a tap, "10,20,30@1" leaves "20,30" as
    // the last part.
    if (end == std::string::npos || end > at || end == start) return false;
    char* stop = nullptr;
    const std::string part = text.substr(start, end - start);
    v[i] = std::strtof(part.c_str(), &stop);
    if (*stop != '\0' || v[i] < 0) return false;
    start = end + 1;
  }
  out.atSeconds = when;
  out.fromX = v[0];
  out.fromY = v[1];
  // With two numbers v[2] and v[3] are still 0, so a tap takes its end point from its start.
  out.toX = numbers == 4 ? v[2] : v[0];
  out.toY = numbers == 4 ? v[3] : v[1];
  return true;
}

// "TEXT@S": TEXT of letters, digits and spaces only, so every character has a key.
bool ParseTyped(const std::string& text, ScriptedText& out) {
  std::size_t at = 0;
  double when = 0;
  // An '@' in first place means there is no text to type. A single space does count as text.
  if (!ParseAtSeconds(text, at, when) || at == 0) return false;
  for (char c : text.substr(0, at)) {
    const bool typable = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    if (!typable) return false;
  }
  out.atSeconds = when;
  out.text = text.substr(0, at);
  return true;
}

// "2026-03-10T21:30:00" as a UTC instant; none for anything else.
std::optional<std::int64_t> ParseUtcMoment(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // The length check refuses shortened fields that sscanf would accept, such as a month of "3".
  // The final %c is meant not to match: a count of 7 would mean a character follows the seconds.
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                                       &second, &tail) != 6) {
    return std::nullopt;
  }
  // Days are only held to 31 here; shorter months are left to the round trip below.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  engine::DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  const std::int64_t ms = engine::CalendarClock::FromUtc(t);
  // The 31st of a short month comes back as another day.
  const engine::DateTime back = engine::CalendarClock::ToUtc(ms);
  // A day such as 2026-02-30 would return as 2 March and differ in both fields. The year needs no
  // comparison, since December has 31 days and no accepted day can run past it.
  if (back.month != month || back.day != day) return std::nullopt;
  return ms;
}

}  // namespace

// Written by hand, so it must be kept in step with ParseOptions and with defaults such as
// AppOptions::deltaTime. The short form -h is accepted but not listed.
std::string UsageText() {
  return "usage: dravonquil [options]\n"
         "  --headless              no window; virtual clock and audio device\n"
         "  --autoplay              a virtual finger on each half follows its cat's next food\n"
         "  --song ID               the song to play first\n"
         "  --frames N              stop after N frames\n"
         "  --seconds S             stop after S seconds of game time\n"
         "  --dt SECONDS            headless frame time (default 1/60)\n"
         "  --data-dir DIR          persistent data folder\n"
         "  --remote-config FILE    remote-configuration values to serve\n"
         "  --deeplink SCREEN       deep link with \"Navigate\" = SCREEN at launch: Room, Song_list, Shop_Cat\n"
         "  --screenshot FILE[@N]   write a PNG of the screen at the end or at frame N\n"
         "  --report FILE           write a JSON summary at exit\n"
         "  --screen WxH            headless screen size in pixels (default 1080x1920)\n"
         "  --log-level LEVEL       console log filter: verbose, debug, info, warning, error, off\n"
         "  --tap X,Y@S             headless: a finger taps pixel X,Y (from the top-left) at S seconds\n"
         "  --swipe X1,Y1,X2,Y2@S   headless: a finger drags from X1,Y1 to X2,Y2 at S seconds\n"
         "  --type TEXT@S           headless: types TEXT (letters, digits, spaces) from S seconds\n"
         "  --animation-testing S   opens the animation test scene at S seconds\n"
         "  --now YYYY-MM-DDTHH:MM:SS  the calendar starts at this UTC time and runs on\n"
         "  --pick-files A,B        the files the device's file picker gives when the game asks\n"
         "  --renderer NAME         the window's renderer: auto (default; software when the machine has no\n"
         "                          graphics device), gl or software\n"
         "  --help                  this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args, AppOptions& out) {
  auto fail = [](std::string why) { return ParseResult{false, std::move(why)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the argument it takes, so the loop doesn't read it as an option. It takes
    // whatever comes next, even text starting with "--": "--song --headless" makes "--headless"
    // the song id. At the end of the list it returns false and leaves into unchanged.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument further along still makes the whole call
      // fail.
      out.help = true;
    } else if (a == "--song") {
      if (!value(out.songId) || out.songId.empty()) return fail("--song needs an id");
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseWhole(v, n)) return fail("--frames needs a whole number");
      out.frames = n;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v) || !ParseSeconds(v, s)) return fail("--seconds needs a positive number");
      out.seconds = s;
    } else if (a == "--dt") {
      double s = 0;
      if (!value(v) || !ParseSeconds(v, s) || s > 1.0) return fail("--dt needs a frame time in seconds, up to 1");
      out.deltaTime = s;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir) || out.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--remote-config") {
      if (!value(out.remoteConfig) || out.remoteConfig.empty()) return fail("--remote-config needs a file");
    } else if (a == "--deeplink") {
      if (!value(out.deeplink) || out.deeplink.empty()) return fail("--deeplink needs a screen name");
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file");
      auto at = v.rfind('@');
      if (at != std::string::npos) {
        long long n = 0;
        if (!ParseWhole(v.substr(at + 1), n)) return fail("--screenshot FILE@FRAME needs a whole frame number");
        out.screenshotFrame = n;
        v = v.substr(0, at);
      }
      out.screenshotFile = v;
    } else if (a == "--report") {
      if (!value(out.reportFile) || out.reportFile.empty()) return fail("--report needs a file");
    } else if (a == "--screen") {
      long long w = 0;
      long long h = 0;
      // A missing value is treated like a missing 'x', so both give the same message. "800x600x2"
      // splits at the first 'x' and fails on "600x2".
      const auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h) || w < 1 ||
          h < 1 || w > 16384 || h > 16384)
        return fail("--screen needs a size in pixels, WxH");
      // Both sizes are within 1 to 16384 by now, so the narrowing loses nothing.
      out.screenWidth = static_cast<int>(w);
      out.screenHeight = static_cast<int>(h);
    } else if (a == "--tap" || a == "--swipe") {
      ScriptedTouch touch;
      // Taps and swipes share one parser and one list, which keeps them in command-line order.
      if (!value(v) || !ParseTouch(v, a == "--tap" ? 2 : 4, touch))
        return fail(a == "--tap" ? "--tap needs X,Y@SECONDS" : "--swipe needs X1,Y1,X2,Y2@SECONDS");
      out.touches.push_back(touch);
    } else if (a == "--type") {
      ScriptedText typed;
      if (!value(v) || !ParseTyped(v, typed)) return fail("--type needs TEXT@SECONDS of letters, digits and spaces");
      out.typed.push_back(typed);
    } else if (a == "--animation-testing") {
      double s = 0;
      if (!value(v) || !ParseSeconds(v, s)) return fail("--animation-testing needs a positive number of seconds");
      out.animationTestingAt = s;
    } else if (a == "--now") {
      std::optional<std::int64_t> when = value(v) ? ParseUtcMoment(v) : std::nullopt;
      if (!when) return fail("--now needs a time, YYYY-MM-DDTHH:MM:SS");
      out.nowUnixMs = when;
    } else if (a == "--pick-files") {
      if (!value(v) || v.empty()) return fail("--pick-files needs files, A,B");
      out.pickFiles = v;
    } else if (a == "--renderer") {
      std::optional<platform::WindowRenderer> renderer = value(v) ? platform::ParseWindowRenderer(v) : std::nullopt;
      if (!renderer) return fail("--renderer needs auto, gl or software");
      out.renderer = *renderer;
    } else if (a == "--log-level") {
      // Only an empty level is refused here; the name isn't compared with those in the usage text.
      if (!value(out.logLevel) || out.logLevel.empty()) return fail("--log-level needs a level");
    } else {
      return fail("unknown option: " + a);
    }
  }
  // A default ParseResult means success, and an empty argument list ends here too.
  return {};
}
