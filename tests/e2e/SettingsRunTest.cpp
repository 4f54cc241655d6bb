#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::HeadlessRun;

namespace {

// Pixels on 1080x1920: the new-songs popup's close, the home menu's settings button, the sound
// row's switch, the right end of the touch-sensitivity slider and the back button.
const std::vector<std::string> kOpenSettings = {"--tap", "990,281@3.5", "--tap", "964,116@4.2"};
constexpr const char* kSoundSwitch = "910,298";
constexpr const char* kSensitivityHigh = "760,467";
constexpr const char* kBack = "100,100";

// A player past the tutorials whose daily reward is taken, so nothing stands between home and
// the settings button; the launch opens the settings and then taps.
HeadlessRun Play(double seconds, const std::vector<std::string>& taps) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(), testsupport::WithDailyRewardTaken(testsupport::PlayerPastTutorials()));
  std::vector<std::string> args = kOpenSettings;
  args.insert(args.end(), taps.begin(), taps.end());
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), seconds, args);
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
  const HeadlessRun run = Play(8.5, {"--tap", sound, "--tap", slider, "--tap", back});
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
  const HeadlessRun run = Play(7, {"--tap", slider});
  EXPECT_EQ(run.report["finalState"], "Settings") << run.report.dump();
  EXPECT_FALSE(run.prefs.contains("float") && run.prefs["float"].contains("TouchSensitivity")) << run.prefs.dump();
}

}  // namespace
