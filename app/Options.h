#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/WindowRenderer.h"

// A scripted finger for a headless run: a tap (from == to) or a straight drag, in screen pixels
// from the top-left corner, starting at a time of game time.
struct ScriptedTouch {
  double atSeconds = 0.0;
  float fromX = 0, fromY = 0, toX = 0, toY = 0;
};

// Text typed on the keyboard from a time of game time (letters, digits and spaces).
struct ScriptedText {
  double atSeconds = 0.0;
  std::string text;
};

// The command line of the executable.
struct AppOptions {
  bool headless = false;
  bool autoplay = false;
  std::string songId;
  std::optional<long long> frames;
  std::optional<double> seconds;
  double deltaTime = 1.0 / 60.0;
  std::string dataDir;
  std::string remoteConfig;
  std::string deeplink;
  std::string screenshotFile;
  std::optional<long long> screenshotFrame;
  std::string reportFile;
  std::string logLevel;
  // Headless screen size in pixels; 0 keeps the host's default.
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<ScriptedTouch> touches;
  std::vector<ScriptedText> typed;
  // When the animation test scene opens, as its tester button would open it.
  std::optional<double> animationTestingAt;
  // The calendar's "now" at launch (UTC, running on with the run's clock); the machine's otherwise.
  std::optional<std::int64_t> nowUnixMs;
  // What the desktop's file picker answers ("A,B"); unset leaves it to its settings.
  std::optional<std::string> pickFiles;
  // The window's renderer; headless runs draw no window.
  platform::WindowRenderer renderer = platform::WindowRenderer::Auto;
  bool help = false;
};

struct ParseResult {
  bool ok = true;
  std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args, AppOptions& out);
std::string UsageText();
