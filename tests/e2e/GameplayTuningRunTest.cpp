#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::HeadlessRun;

namespace {

// One headless launch on a fresh folder of a player past the tutorials with today's daily reward
// already taken, so no daily popup stands over the home menu (pixels on 1080x1920).
HeadlessRun Play(const nlohmann::json& ints, double seconds, const std::vector<std::string>& args) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(), testsupport::WithDailyRewardTaken(testsupport::PlayerPastTutorials(ints)));
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), seconds, args, "info");
}

// In admin mode: a tester.
const nlohmann::json kTester = {{"AdminMode", 1}};

int Count(const nlohmann::json& list, const std::string& name) {
  int n = 0;
  for (const auto& e : list) n += e == name ? 1 : 0;
  return n;
}

// Closes the new-songs popup, opens the tuning panel from the home menu, switches the scale
// collider off and saves.
const std::vector<std::string> kTuneAndSave = {"--tap", "990,281@3.5",  "--tap", "540,110@4.5",
                                               "--tap", "910,1502@5.5", "--tap", "760,1770@6.5"};

TEST(GameplayTuningRun, ATesterTunesFromTheHomeMenuAndSavingReloadsTheScene) {
  const HeadlessRun run = Play(kTester, 12, kTuneAndSave);
  const auto& ints = run.prefs["int"];
  ASSERT_TRUE(ints.contains("ScaleCollider")) << run.prefs.dump();
  EXPECT_EQ(ints["ScaleCollider"], 0);
  // The saved panel reloads the main scene, which starts at home again.
  EXPECT_NE(run.output.find("Loading Scene: Main"), std::string::npos) << run.output;
  EXPECT_GE(Count(run.report["states"], "Home"), 2) << run.report.dump();
}

// The art theme row's drop-down lists the rooms above itself (no room below it) and logs the choice.
TEST(GameplayTuningRun, TheArtThemeRowLogsTheChosenRoom) {
  const HeadlessRun run = Play(kTester, 8,
                               {"--tap", "990,281@3.5", "--tap", "540,110@4.5", "--swipe", "540,1500,540,700@5",
                                "--tap", "738,1548@6", "--tap", "593,1258@6.5"});
  EXPECT_NE(run.output.find("Dropdown value:  3"), std::string::npos) << run.output;
}

// The long-note row drops a long note two units long onto a bar at the right cat's mouth: at the note
// speed of 6.5 it stays there about a third of a second.
TEST(GameplayTuningRun, TheLongNoteRigTimesANoteOnItsBar) {
  const HeadlessRun run =
      Play(kTester, 9,
           {"--tap", "990,281@3.5", "--tap", "540,110@4.5", "--swipe", "540,1500,540,700@5", "--tap", "870,1635@6"});
  const auto start = run.output.find("start counting");
  ASSERT_NE(start, std::string::npos) << run.output;
  const auto line = run.output.find("[info] ", start);
  ASSERT_NE(line, std::string::npos) << run.output;
  const double seconds = std::stod(run.output.substr(line + 7, 12));
  EXPECT_NEAR(seconds, 2.1 / 6.5, 0.04) << run.output;
  // The panel went back home.
  EXPECT_GE(Count(run.report["states"], "Home"), 3) << run.report.dump();
}

TEST(GameplayTuningRun, WithoutAdminModeTheHomeMenuHasNoTuningButton) {
  const HeadlessRun run = Play(nlohmann::json::object(), 9, kTuneAndSave);
  EXPECT_FALSE(run.prefs["int"].contains("ScaleCollider")) << run.prefs.dump();
  EXPECT_EQ(run.output.find("Loading Scene: Main"), std::string::npos);
}

}  // namespace
