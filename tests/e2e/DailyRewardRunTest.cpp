#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::HeadlessRun;
using testsupport::RunExecutable;

namespace {

// Half past nine in the evening, so the countdown to midnight reads the same in every run.
constexpr const char* kEvening = "2026-03-10T21:30:00";
// The claim button of the popup's day cell, in pixels of the 1080x1920 screen.
constexpr const char* kClaim = "325,1550";

int Shown(const nlohmann::json& report, const std::string& screen) {
  const auto& screens = report["screens"];
  return static_cast<int>(std::count_if(screens.begin(), screens.end(),
                                        [&screen](const nlohmann::json& e) { return e["screen"] == screen; }));
}

// One headless launch on a data folder at that evening, touched at the given moments.
HeadlessRun Play(const TempFolder& dir, double seconds, std::vector<std::string> args) {
  args.insert(args.begin(), {"--now", kEvening});
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), seconds, args);
}

TEST(DailyRewardRun, TheHomeMenuOpensTheWeekOnceADayAndATapClaimsTheFirstDaysCoins) {
  TempFolder dir;
  // A player past the tutorials with three results: the daily rewards are open to them.
  testsupport::WritePreferences(dir.path(), testsupport::PlayerPastTutorials());
  const HeadlessRun first = Play(dir, 9, {"--tap", std::string(kClaim) + "@4.5"});
  EXPECT_EQ(Shown(first.report, "DailyRewardPopup"), 1) << first.report.dump();
  EXPECT_EQ(first.report["coins"], 500) << first.output;
  const auto& ints = first.prefs["int"];
  EXPECT_EQ(ints["dailyReward.progress"], 1);
  EXPECT_EQ(ints["dailyReward.ClaimedRewardDay1"], 1);
  EXPECT_EQ(ints["dailyReward.ClaiedDay"], 1);
  EXPECT_EQ(ints["currency.Coin"], 500);
  const auto& texts = first.prefs["string"];
  EXPECT_EQ(texts["dailyReward.nextUnlock"], "03/11/2026");
  EXPECT_EQ(texts["dailyReward.lastShow"], "03/10/2026");
  EXPECT_EQ(first.report["analytics"].value("daily_reward_show", 0), 1) << first.report["analytics"].dump();
  EXPECT_EQ(first.report["analytics"].value("daily_reward_claim", 0), 1);

  // The same evening again: the popup is not offered a second time.
  const HeadlessRun again = Play(dir, 6, {});
  EXPECT_EQ(Shown(again.report, "DailyRewardPopup"), 0) << again.report.dump();
  EXPECT_EQ(again.report["coins"], 500);
}

TEST(DailyRewardRun, ALaunchTimeThatIsNoTimeIsRefused) {
  TempFolder dir;
  for (const char* bad : {"2026-02-30T10:00:00", "2026-03-10 10:00", "tomorrow"}) {
    auto run = RunExecutable(DRAVONQUIL_EXE, {"--headless", "--frames", "1", "--data-dir", dir.path(), "--now", bad});
    EXPECT_NE(run.exitCode, 0) << bad;
    EXPECT_NE(run.output.find("--now needs a time"), std::string::npos) << run.output;
  }
}

}  // namespace
