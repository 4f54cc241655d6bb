#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Executable.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

namespace {

using testsupport::Rgb;
using testsupport::Shot;

// A player past the tutorials, so no spotlight covers the home menu. The new-songs popup of the
// first launch opens within the first seconds, after the other first-launch popups; taps on its close button
// at a few moments end it (the spot is empty on the home menu).
const nlohmann::json kPlayer = testsupport::PlayerPastTutorials({{"currency.Coin", 1000}});

constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
// The guide's line on its pill, on the cupboard below the cats (1080x1920 pixels).
constexpr int kLineLeft = 240, kLineTop = 1555, kLineWidth = 600, kLineHeight = 70;
// The rings under the cats' feet where the hands press.
constexpr int kHandTop = 1300, kHandSize = 150;
constexpr int kLeftHandX = 270, kRightHandX = 810;

struct Seen {
  nlohmann::json report;
  int lineWhite = 0;
  int leftHandWhite = 0;
  int rightHandWhite = 0;
};

Seen Launch(double seconds, int frame, const std::vector<std::string>& extra) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(), kPlayer);
  const std::string shot = dir / "guide.png";
  std::vector<std::string> args = {"--screenshot", shot + "@" + std::to_string(frame)};
  for (const char* at : {"3.5", "4.5", "5.5", "6.5"}) {
    args.push_back("--tap");
    args.push_back(std::string("990,281@") + at);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  const testsupport::HeadlessRun run = testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), seconds, args);
  Seen out;
  out.report = run.report;
  Shot picture(shot);
  EXPECT_NE(picture.surface, nullptr) << IMG_GetError();
  if (!picture.surface) return out;
  out.lineWhite = picture.Count(kLineLeft, kLineTop, kLineWidth, kLineHeight, kWhite, 24);
  const int half = kHandSize / 2;
  out.leftHandWhite = picture.Count(kLeftHandX - half, kHandTop, kHandSize, kHandSize, kWhite, 24);
  out.rightHandWhite = picture.Count(kRightHandX - half, kHandTop, kHandSize, kHandSize, kWhite, 24);
  return out;
}

bool Entered(const nlohmann::json& report, const std::string& state) {
  const auto& states = report["states"];
  return std::find(states.begin(), states.end(), state) != states.end();
}

TEST(PlayGuideRun, TheHomeMenuShowsTheGuideBeforePlayAndPlayTakesItAway) {
  const Seen home = Launch(9.0, 500, {});
  EXPECT_EQ(home.report["finalState"], "ActionPhase") << home.report.dump();
  // The line and both pressing hands are drawn.
  EXPECT_GT(home.lineWhite, 400);
  EXPECT_GT(home.leftHandWhite, 150);
  EXPECT_GT(home.rightHandWhite, 150);

  const Seen playing = Launch(14.0, 780, {"--autoplay"});
  ASSERT_TRUE(Entered(playing.report, "Playing")) << playing.report.dump();
  EXPECT_EQ(playing.report["finalState"], "Playing");
  EXPECT_LT(playing.lineWhite, home.lineWhite / 10);
  EXPECT_LT(playing.leftHandWhite, home.leftHandWhite / 3);
}

}  // namespace
