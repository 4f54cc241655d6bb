#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Executable.h"

namespace {

// A returning player is met at home by the day's reward; the virtual player closes it with the
// back key, as it does the new songs, and plays.
TEST(AutoplayPastOffers, TheDailyRewardOfferIsClosedAndTheSongPlays) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(), testsupport::PlayerPastTutorials());
  const testsupport::HeadlessRun run =
      testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), 12, {"--autoplay", "--song", "FrereJacques_WexoCats"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  std::vector<std::string> screens, states;
  for (const auto& e : run.report["screens"]) screens.push_back(e["screen"]);
  for (const auto& e : run.report["stateTimes"]) states.push_back(e["state"]);
  EXPECT_NE(std::find(screens.begin(), screens.end(), "DailyRewardPopup"), screens.end()) << run.report.dump();
  EXPECT_EQ(states.back(), "Playing") << run.report.dump();
}

}  // namespace
