#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A player past the tutorials who has lost a song once, so the home menu offers the booster.
void WritePlayer(const TempFolder& dir, const std::string& extraInts = "") {
  std::ofstream(dir / "preferences.json")
      << R"({"int": {"Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
      << R"( "eventCount.song_result": 3, "eventCount.song_fail": 1, "currency.Coin": 1000)" << extraInts << "}}";
}

struct Launch {
  nlohmann::json report;
  nlohmann::json prefs;
};

// One headless launch on the folder (pixels on 1080x1920).
Launch LaunchOn(const TempFolder& dir, double seconds, const std::vector<std::string>& args) {
  const std::string report = dir / "report.json";
  std::vector<std::string> all = {"--headless", "--seconds", std::to_string(seconds), "--data-dir", dir.path(),
                                  "--report",   report,      "--log-level",           "error"};
  all.insert(all.end(), args.begin(), args.end());
  auto run = RunExecutable(DRAVONQUIL_EXE, all);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  Launch out;
  if (auto json = testsupport::ReadJsonFile(report)) out.report = *json;
  if (auto json = testsupport::ReadJsonFile(dir / "preferences.json")) out.prefs = *json;
  EXPECT_TRUE(out.report.is_object() && out.prefs.is_object()) << run.output;
  return out;
}

// Closes the daily-reward and new-songs popups of the first home, then taps the heart at the top
// of the right column; the stand-in's video loads for 1 s and counts down 5 s before it pays.
const std::vector<std::string> kBuyHearts = {"--tap", "978,248@4", "--tap", "990,281@5.5", "--tap", "955,425@6.5"};

TEST(ExtraHeartsRun, AWatchedVideoGivesTheNextRunTwoMoreHearts) {
  TempFolder dir;
  WritePlayer(dir);
  const Launch bought = LaunchOn(dir, 15, kBuyHearts);
  EXPECT_EQ(bought.report["adsShown"]["rewarded"], 1) << bought.report.dump();
  EXPECT_EQ(bought.report["lives"], 3);
  const auto& ints = bought.prefs["int"];
  EXPECT_EQ(ints["BoosterExtraHeartActive"], 1);
  EXPECT_EQ(ints["extraHearts.click"], 1);
  EXPECT_EQ(bought.report["analytics"]["heart_click"], 1);

  // The next launch plays a run by itself: the stored booster is back at the first home menu and
  // the run starts with the hearts.
  const Launch played = LaunchOn(dir, 30, {"--autoplay"});
  const auto& starts = played.report["runStartLives"];
  ASSERT_FALSE(starts.empty()) << played.report.dump();
  EXPECT_EQ(starts[0], 3);
}

TEST(ExtraHeartsRun, WithoutAWatchedVideoTheRunStartsWithOneLife) {
  TempFolder dir;
  WritePlayer(dir, R"(, "StandInAds.noFill": 1)");
  const Launch tried = LaunchOn(dir, 15, kBuyHearts);
  EXPECT_EQ(tried.report["adsShown"]["rewarded"], 0) << tried.report.dump();
  EXPECT_EQ(tried.report["lives"], 1);
  EXPECT_FALSE(tried.prefs["int"].contains("extraHearts.click"));
  const Launch played = LaunchOn(dir, 30, {"--autoplay"});
  const auto& starts = played.report["runStartLives"];
  ASSERT_FALSE(starts.empty()) << played.report.dump();
  EXPECT_EQ(starts[0], 1);
}

}  // namespace
