#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A player past the tutorial finishes a song; the result asks for an interstitial. The song ends
// some 99 s in and the stand-in's ad counts down 5 s.
nlohmann::json PlaySongToItsResult(const nlohmann::json& ints) {
  TempFolder dir;
  // Today's daily reward already taken, so no daily popup holds the run at home.
  nlohmann::json prefs = {{"int",
                           {{"TutorialPassed", 1},
                            {"Tutorial_Songs", 1},
                            {"Tutorial_Skins", 1},
                            {"dailyReward.progress", 1},
                            {"dailyReward.ClaimedRewardDay1", 1}}},
                          {"string", {{"dailyReward.nextUnlock", "12/31/9999"}}}};
  for (auto& [key, value] : ints.items()) prefs["int"][key] = value;
  std::ofstream(dir / "preferences.json") << prefs.dump();
  auto report = dir / "report.json";
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", "TwinkleTwinkle_WexoCats", "--seconds",
                                     "112", "--report", report, "--data-dir", dir.path(), "--log-level", "error"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  EXPECT_TRUE(json) << run.output;
  return json ? *json : nlohmann::json::object();
}

bool ShowedResult(const nlohmann::json& report) {
  for (const auto& s : report["screens"]) {
    if (s["screen"] == "ResultScreen.Completed") return true;
  }
  return false;
}

TEST(AdsRun, ACompletedSongShowsAnInterstitialWithItsResult) {
  const nlohmann::json report = PlaySongToItsResult({});
  EXPECT_EQ(report["finalState"], "Complete");
  EXPECT_TRUE(ShowedResult(report));
  EXPECT_EQ(report["adsShown"]["interstitial"], 1);
  EXPECT_EQ(report["adsFailed"]["interstitial"], 0);
}

TEST(AdsRun, WithoutAnAdToShowTheResultStillShows) {
  const nlohmann::json report = PlaySongToItsResult({{"StandInAds.noFill", 1}});
  EXPECT_EQ(report["finalState"], "Complete");
  EXPECT_TRUE(ShowedResult(report));
  EXPECT_EQ(report["adsShown"]["interstitial"], 0);
}

}  // namespace
