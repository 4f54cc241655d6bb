#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A player past the tutorials whose daily reward is taken, so nothing stands between home and
// the settings button.
constexpr const char* kPlayer = R"("Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                                R"( "eventCount.song_result": 3, "dailyReward.progress": 1,)"
                                R"( "dailyReward.ClaimedRewardDay1": 1)";
constexpr const char* kDailyTaken = R"("string": {"dailyReward.nextUnlock": "12/31/9999"})";

// Pixels on 1080x1920: the new-songs popup's close, the home menu's settings button, the sound
// row's switch, the right end of the touch-sensitivity slider and the back button.
const std::vector<std::string> kOpenSettings = {"--tap", "990,281@3.5", "--tap", "964,116@4.2"};
constexpr const char* kSoundSwitch = "910,298";
constexpr const char* kSensitivityHigh = "760,467";
constexpr const char* kBack = "100,100";

struct Played {
  nlohmann::json report;
  nlohmann::json prefs;
};

Played Play(double seconds, const std::vector<std::string>& taps) {
  TempFolder dir;
  std::ofstream(dir / "preferences.json") << R"({"int": {)" << kPlayer << "}, " << kDailyTaken << "}";
  const std::string report = dir / "report.json";
  std::vector<std::string> args = {"--headless", "--seconds", std::to_string(seconds), "--data-dir", dir.path(),
                                   "--report",   report,      "--log-level",           "error"};
  args.insert(args.end(), kOpenSettings.begin(), kOpenSettings.end());
  args.insert(args.end(), taps.begin(), taps.end());
  auto run = RunExecutable(DRAVONQUIL_EXE, args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  Played out;
  if (auto json = testsupport::ReadJsonFile(report)) out.report = *json;
  if (auto json = testsupport::ReadJsonFile(dir / "preferences.json")) out.prefs = *json;
  EXPECT_TRUE(out.report.is_object() && out.prefs.is_object()) << run.output;
  return out;
}

std::vector<std::string> Screens(const nlohmann::json& report) {
  std::vector<std::string> out;
  for (const auto& e : report["screens"]) out.push_back(e["screen"].get<std::string>());
  return out;
}

TEST(SettingsRun, TheSoundSwitchStoresAtOnceAndTheSliderOnLeaving) {
  const std::string sound = std::string(kSoundSwitch) + "@5.2";
  const std::string slider = std::string(kSensitivityHigh) + "@5.8";
  const std::string back = std::string(kBack) + "@6.5";
  const Played run = Play(8.5, {"--tap", sound, "--tap", slider, "--tap", back});
  const auto screens = Screens(run.report);
  const auto settings = std::find(screens.begin(), screens.end(), "SettingsScreen");
  ASSERT_TRUE(settings != screens.end()) << run.report.dump();
  ASSERT_TRUE(settings + 1 != screens.end()) << run.report.dump();
  EXPECT_EQ(*(settings + 1), "HomeMenu");
  std::vector<std::string> states;
  for (const auto& state : run.report["states"]) states.push_back(state.get<std::string>());
  const auto opened = std::find(states.begin(), states.end(), "Settings");
  ASSERT_TRUE(opened != states.end() && opened + 1 != states.end()) << run.report.dump();
  EXPECT_EQ(*(opened + 1), "Home");
  EXPECT_EQ(run.prefs["int"]["Sound"], 0) << run.prefs.dump();
  ASSERT_TRUE(run.prefs["float"].contains("TouchSensitivity")) << run.prefs.dump();
  EXPECT_GT(run.prefs["float"]["TouchSensitivity"].get<double>(), 5.0);
}

TEST(SettingsRun, TheSliderMovedButNeverLeftIsNotStored) {
  const std::string slider = std::string(kSensitivityHigh) + "@5.5";
  const Played run = Play(7, {"--tap", slider});
  EXPECT_EQ(run.report["finalState"], "Settings") << run.report.dump();
  EXPECT_FALSE(run.prefs.contains("float") && run.prefs["float"].contains("TouchSensitivity")) << run.prefs.dump();
}

}  // namespace
