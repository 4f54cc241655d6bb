#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A tester past the tutorials, in admin mode.
constexpr const char* kTester = R"("Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                                R"( "eventCount.song_result": 3, "AdminMode": 1)";
// Today's daily reward already taken, so no daily popup stands over the home menu.
constexpr const char* kDailyTakenInts = R"(, "dailyReward.progress": 1, "dailyReward.ClaimedRewardDay1": 1)";
constexpr const char* kDailyTakenTexts = R"("string": {"dailyReward.nextUnlock": "12/31/9999"})";

struct Played {
  nlohmann::json report;
  nlohmann::json prefs;
  std::string output;
};

// One headless launch on a fresh folder (pixels on 1080x1920).
Played Play(const std::string& ints, double seconds, const std::vector<std::string>& args) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json")
      << R"({"int": {)" << ints << kDailyTakenInts << "}, " << kDailyTakenTexts << "}";
  const std::string report = dir / "report.json";
  std::vector<std::string> all = {"--headless", "--seconds", std::to_string(seconds), "--data-dir", dir.path(),
                                  "--report",   report,      "--log-level",           "info"};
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
  const Played run = Play(kTester, 12, kTuneAndSave);
  const auto& ints = run.prefs["int"];
  ASSERT_TRUE(ints.contains("ScaleCollider")) << run.prefs.dump();
  EXPECT_EQ(ints["ScaleCollider"], 0);
  // The saved panel reloads the main scene, which starts at home again.
  EXPECT_NE(run.output.find("Loading Scene: Main"), std::string::npos) << run.output;
  EXPECT_GE(Count(run.report["states"], "Home"), 2) << run.report.dump();
}

TEST(GameplayTuningRun, WithoutAdminModeTheHomeMenuHasNoTuningButton) {
  const Played run = Play(R"("Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                          R"( "eventCount.song_result": 3)",
                          9, kTuneAndSave);
  EXPECT_FALSE(run.prefs["int"].contains("ScaleCollider")) << run.prefs.dump();
  EXPECT_EQ(run.output.find("Loading Scene: Main"), std::string::npos);
}

}  // namespace
