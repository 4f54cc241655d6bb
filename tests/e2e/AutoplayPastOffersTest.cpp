#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A returning player is met at home by the day's reward; the virtual player closes it with the
// back key, as it does the new songs, and plays.
TEST(AutoplayPastOffers, TheDailyRewardOfferIsClosedAndTheSongPlays) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json")
      << R"({"int": {"Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
      << R"( "eventCount.song_result": 3}})";
  const std::string report = dir / "report.json";
  auto run =
      RunExecutable(DRAVONQUIL_EXE, {"--headless", "--autoplay", "--song", "FrereJacques_WexoCats", "--seconds", "12",
                                     "--data-dir", dir.path(), "--report", report, "--log-level", "error"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto json = testsupport::ReadJsonFile(report);
  ASSERT_TRUE(json) << run.output;
  std::vector<std::string> screens, states;
  for (const auto& e : (*json)["screens"]) screens.push_back(e["screen"]);
  for (const auto& e : (*json)["stateTimes"]) states.push_back(e["state"]);
  EXPECT_NE(std::find(screens.begin(), screens.end(), "DailyRewardPopup"), screens.end()) << json->dump();
  EXPECT_EQ(states.back(), "Playing") << json->dump();
}

}  // namespace
