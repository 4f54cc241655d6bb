#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/Executable.h"

namespace {

// A player past the tutorial finishes a song; the result asks for an interstitial. The song ends
// some 99 s in and the stand-in's ad counts down 5 s.
nlohmann::json PlaySongToItsResult(const nlohmann::json& ints) {
  TempFolder dir;
  nlohmann::json prefs = {{"int", {{"TutorialPassed", 1}, {"Tutorial_Songs", 1}, {"Tutorial_Skins", 1}}}};
  for (auto& [key, value] : ints.items()) prefs["int"][key] = value;
  // Today's daily reward already taken, so no daily popup holds the run at home.
  testsupport::WritePreferences(dir.path(), testsupport::WithDailyRewardTaken(prefs));
  const testsupport::HeadlessRun run =
      testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), 112, {"--autoplay", "--song", "TwinkleTwinkle_WexoCats"});
  return run.report.is_object() ? run.report : nlohmann::json::object();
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
