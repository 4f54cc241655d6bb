#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::HeadlessRun;
using testsupport::RunHeadless;

namespace {

// A player past the tutorials who has lost a song once, so the home menu offers the booster.
void WritePlayer(const TempFolder& dir, const nlohmann::json& extraInts = nlohmann::json::object()) {
  nlohmann::json ints = {{"eventCount.song_fail", 1}, {"currency.Coin", 1000}};
  ints.update(extraInts);
  testsupport::WritePreferences(dir.path(), testsupport::PlayerPastTutorials(ints));
}

// Closes the daily-reward and new-songs popups of the first home, then taps the heart at the top
// of the right column (pixels on 1080x1920); the stand-in's video loads for 1 s and counts down
// 5 s before it pays.
const std::vector<std::string> kBuyHearts = {"--tap", "978,248@4", "--tap", "990,281@5.5", "--tap", "955,425@6.5"};

TEST(ExtraHeartsRun, AWatchedVideoGivesTheNextRunTwoMoreHearts) {
  TempFolder dir;
  WritePlayer(dir);
  const HeadlessRun bought = RunHeadless(DRAVONQUIL_EXE, dir.path(), 15, kBuyHearts);
  EXPECT_EQ(bought.report["adsShown"]["rewarded"], 1) << bought.report.dump();
  EXPECT_EQ(bought.report["lives"], 3);
  const auto& ints = bought.prefs["int"];
  EXPECT_EQ(ints["BoosterExtraHeartActive"], 1);
  EXPECT_EQ(ints["extraHearts.click"], 1);
  EXPECT_EQ(bought.report["analytics"]["heart_click"], 1);

  // The next launch plays a run by itself: the stored booster is back at the first home menu and
  // the run starts with the hearts.
  const HeadlessRun played = RunHeadless(DRAVONQUIL_EXE, dir.path(), 30, {"--autoplay"});
  const auto& starts = played.report["runStartLives"];
  ASSERT_FALSE(starts.empty()) << played.report.dump();
  EXPECT_EQ(starts[0], 3);
}

TEST(ExtraHeartsRun, WithoutAWatchedVideoTheRunStartsWithOneLife) {
  TempFolder dir;
  WritePlayer(dir, {{"StandInAds.noFill", 1}});
  const HeadlessRun tried = RunHeadless(DRAVONQUIL_EXE, dir.path(), 15, kBuyHearts);
  EXPECT_EQ(tried.report["adsShown"]["rewarded"], 0) << tried.report.dump();
  EXPECT_EQ(tried.report["lives"], 1);
  EXPECT_FALSE(tried.prefs["int"].contains("extraHearts.click"));
  const HeadlessRun played = RunHeadless(DRAVONQUIL_EXE, dir.path(), 30, {"--autoplay"});
  const auto& starts = played.report["runStartLives"];
  ASSERT_FALSE(starts.empty()) << played.report.dump();
  EXPECT_EQ(starts[0], 1);
}

}  // namespace
