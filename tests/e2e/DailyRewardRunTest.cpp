#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A player past the tutorials with three results: the daily rewards are open to them.
constexpr const char* kPlayer = R"("Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                                R"( "eventCount.song_result": 3)";
// Half past nine in the evening, so the countdown to midnight reads the same in every run.
constexpr const char* kEvening = "2026-03-10T21:30:00";
// The claim button of the popup's day cell, in pixels of the 1080x1920 screen.
constexpr const char* kClaim = "325,1550";

struct Played {
  nlohmann::json report;
  nlohmann::json prefs;
  std::string output;
};

int Shown(const nlohmann::json& report, const std::string& screen) {
  const auto& screens = report["screens"];
  return static_cast<int>(std::count_if(screens.begin(), screens.end(),
                                        [&screen](const nlohmann::json& e) { return e["screen"] == screen; }));
}

// One headless launch on a data folder, touched at the given moments.
Played Play(const TempFolder& dir, double seconds, const std::vector<std::string>& args) {
  const std::string report = dir / "report.json";
  std::vector<std::string> all = {
      "--headless", "--seconds", std::to_string(seconds), "--data-dir", dir.path(), "--report", report,
      "--now",      kEvening,    "--log-level",           "error"};
  all.insert(all.end(), args.begin(), args.end());
  auto run = RunExecutable(DRAVONQUIL_EXE, all);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  Played out;
  out.output = run.output;
  if (auto json = testsupport::ReadJsonFile(report)) out.report = *json;
  if (auto json = testsupport::ReadJsonFile(dir / "preferences.json")) out.prefs = *json;
  EXPECT_TRUE(out.report.is_object() && out.prefs.is_object()) << run.output;
  return out;
}

TEST(DailyRewardRun, TheHomeMenuOpensTheWeekOnceADayAndATapClaimsTheFirstDaysCoins) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << R"({"int": {)" << kPlayer << "}}";
  const Played first = Play(dir, 9, {"--tap", std::string(kClaim) + "@4.5"});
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
  const Played again = Play(dir, 6, {});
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
