#include <gtest/gtest.h>

#include <string>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A fresh install starts with the tutorial; its result counts for the song it teaches.
TEST(TutorialResult, FirstRunRecordsItsStarsUnderTheTaughtSongAndInTheTotal) {
  TempFolder dir;
  auto report = dir / "report.json";
  auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--report", report, "--data-dir", dir.path(),
                                            "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  ASSERT_EQ((*json)["songId"], "TwinkleTwinkle_WexoCats_Tutorial");
  ASSERT_EQ((*json)["finalState"], "Complete");
  ASSERT_EQ((*json)["stars"], 3);
  EXPECT_EQ((*json)["totalStars"], 3);
  const int score = (*json)["score"].get<int>();
  EXPECT_GT(score, 0);

  auto prefs = testsupport::ReadJsonFile(dir / "preferences.json");
  ASSERT_TRUE(prefs) << run.output;
  const nlohmann::json& ints = (*prefs)["int"];
  EXPECT_EQ(ints.value("total_star", -1), 3);
  EXPECT_EQ(ints.value("song_highSTARscore_TwinkleTwinkle_WexoCats", -1), 3);
  // The taught song now counts as played, with the tutorial's score as its best.
  EXPECT_EQ(ints.value("song_highscore_TwinkleTwinkle_WexoCats", -1), score);
  EXPECT_EQ(ints.value("song_highscore_TwinkleTwinkle_WexoCats_Tutorial", -1), score);
  // Songs whose ids are not whole parts of the tutorial's id keep no result.
  EXPECT_FALSE(ints.contains("song_highscore_MaryLamb_WexoCats"));
  EXPECT_FALSE(ints.contains("song_highSTARscore_MaryLamb_WexoCats"));
}

}  // namespace
