/*
 * Works the rows of the tester's settings panel as a tester would and checks what reaches
 * SettingManager. Prompt rows parse typed text when it is confirmed, while sliders and toggles
 * write at once. Some values also pass through the tuning facade, which reads the settings and
 * serves them to the game. Settings therefore have to be stored before the panel is shown, as its
 * rows take their first values from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"
#include "shell/tools/GameplaySettingPanel.h"
#include "shell/tools/GameplayTesterTools.h"
#include "shell/tools/VarPanels.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"

namespace {

using Setting = SettingManager::SettingName;

class VarPanelsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject::Create("Tuning")->AddComponent<GameplaySceneTesterSetting>();
  }
  // The panel as the scene builds it, shown so that its rows start.
  void ShowPanel() {
    // Makes the facade pick up what the test has just stored. It is looked up with a check because
    // one test runs without it.
    if (auto* tuning = GameplaySceneTesterSetting::instance.Get()) tuning->ReadGameplaySettings();
    auto* canvas = uitest::MakeCanvas();
    panel = BuildGameplaySettingPanel(canvas->gameObject());
    panel->gameObject()->SetActive(true);
    host->Step();
  }
  template <class T>
  T* RowOf() const {
    // The argument includes inactive objects in the search.
    return panel->gameObject()->GetComponentInChildren<T>(true);
  }
  // Opens the prompt, types and confirms, as a tester does.
  static void Enter(VarPanelPrompt* row, const std::string& typed) {
    // The first tap opens the field; text set before it could be replaced by the current value.
    row->promptButton.Get()->onClick.Invoke();
    row->inputField.Get()->SetText(typed);
    row->okButton.Get()->onClick.Invoke();
  }
  static bool InputOpen(const VarPanelPrompt* row) { return row->inputField.Get()->gameObject()->activeSelf(); }
  static std::string Shown(const VarPanelPrompt* row) { return row->promptButtonText.Get()->text(); }

  GameplaySettingPanel* panel = nullptr;
};

TEST_F(VarPanelsTest, TheMoveSpeedPromptTakesOnlyANumberAboveZero) {
  SettingManager::SetFloat(Setting::MoveSpeed, 6.0f);
  ShowPanel();
  auto* row = RowOf<VarPanelMoveSpeed>();
  EXPECT_EQ(row->varNameText.Get()->text(), "Move Speed");
  EXPECT_EQ(Shown(row), "6");
  EXPECT_FALSE(InputOpen(row));
  // These are proper numbers, but not above zero: the row warns, puts the old value back in both
  // texts and closes the field. Text that is no number is treated differently and leaves the field
  // open.
  for (const char* refused : {"0", "-2"}) {
    SCOPED_TRACE(refused);
    // A new capture for each value, so the warning of the first cannot satisfy the check for the
    // second.
    engine::Log::Capture log;
    Enter(row, refused);
    EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "Invalid value"));
    EXPECT_FLOAT_EQ(SettingManager::GetFloat(Setting::MoveSpeed), 6.0f);
    EXPECT_EQ(Shown(row), "6");
    EXPECT_EQ(row->inputField.Get()->text(), "6");
    EXPECT_FALSE(InputOpen(row));
  }
  Enter(row, "7.5");
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(Setting::MoveSpeed), 7.5f);
  // The accepted speed has to reach the facade as well as the stored setting.
  EXPECT_FLOAT_EQ(GameplaySceneTesterSetting::instance.Get()->NotesMoveSpeed(), 7.5f);
  EXPECT_EQ(Shown(row), "7.5");
}

TEST_F(VarPanelsTest, APromptTextThatIsNoNumberLeavesTheFieldOpen) {
  ShowPanel();
  auto* speed = RowOf<VarPanelMoveSpeed>();
  auto* score = RowOf<VarPanelScorePerTimestep>();
  struct Case {
    VarPanelPrompt* row;
    std::string typed;
  };
  // Trailing characters make the whole text invalid, so 7.5x is not read as 7.5. The text nan is
  // refused although common parsers accept it, and 2.5 is refused only because the score row wants
  // a whole number.
  const Case cases[] = {{speed, "fast"}, {speed, ""}, {speed, "7.5x"}, {speed, "nan"}, {score, "2.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Read anew in each pass, because the end of the pass stores a 1.
    const float before = c.row->varValue;
    Enter(c.row, c.typed);
    EXPECT_TRUE(InputOpen(c.row));
    EXPECT_FLOAT_EQ(c.row->varValue, before);
    // Confirming a valid 1 closes the field, so the next case on the same row starts from a closed
    // prompt.
    c.row->inputField.Get()->SetText("1");
    c.row->okButton.Get()->onClick.Invoke();
  }
  // A second tap on the prompt while the field is open changes nothing.
  speed->promptButton.Get()->onClick.Invoke();
  speed->inputField.Get()->SetText("typed so far");
  speed->promptButton.Get()->onClick.Invoke();
  EXPECT_EQ(speed->inputField.Get()->text(), "typed so far");
}

TEST_F(VarPanelsTest, TheWholeNumberPromptStoresAWholeNumber) {
  ShowPanel();
  // Stored and read back as an int, while the time step row below keeps its fraction.
  Enter(RowOf<VarPanelScorePerTimestep>(), "4");
  EXPECT_EQ(SettingManager::GetInt(Setting::ScorePerStep), 4);
  Enter(RowOf<VarPanelLayerTimestep>(), "0.35");
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(Setting::TimeStep), 0.35f);
}

TEST_F(VarPanelsTest, SlidersShowTheirFormatsAndWriteAtOnce) {
  SettingManager::SetFloat(Setting::InvincibleTime, 2.0f);
  ShowPanel();
  auto* invincible = RowOf<VarPanelInvincibleTimeSlider>();
  EXPECT_EQ(invincible->varNameText.Get()->text(), "Invincible Time");
  // The starting value is shown with one decimal, and a value set by moving the slider with two.
  EXPECT_EQ(invincible->varDisplayText.Get()->text(), "2.0");
  EXPECT_FLOAT_EQ(invincible->slider.Get()->value(), 2.0f);
  invincible->slider.Get()->SetValue(1.0f);
  EXPECT_EQ(invincible->varDisplayText.Get()->text(), "1.00");
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(Setting::InvincibleTime), 1.0f);

  auto* lives = RowOf<VarPanelLifeCountSlider>();
  // The life count is an integer setting, and the fraction is dropped: 2.9 becomes 2, not 3.
  lives->slider.Get()->SetValue(2.9f);
  EXPECT_EQ(SettingManager::GetInt(Setting::LifeCount), 2);

  struct Case {
    VarPanelSlider* row;
    float value;
    Setting setting;
  };
  // Rows that store the slider's float unchanged. The setting does not always share the row's
  // name: the screen percentage row writes CatHeightPercentage and the song delay row writes
  // StartDelay.
  const Case cases[] = {
      {RowOf<VarPanelLaneOffsetSlider>(), 1.8f, Setting::LaneOffset},
      {RowOf<VarPanelNoteScaleSlider>(), 1.25f, Setting::NoteScale},
      {RowOf<VarPanelScreenPercentageSlider>(), 0.5f, Setting::CatHeightPercentage},
      {RowOf<VarPanelRewindTimeSlider>(), 1.5f, Setting::RewindTime},
      {RowOf<VarPanelMaxCatScaleSlider>(), 1.4f, Setting::MaxCatScale},
      {RowOf<VarpanelScaleTimeoutSlider>(), 0.75f, Setting::ScaleTimeout},
      {RowOf<VarpanelTweenTimeSlider>(), 0.25f, Setting::TweenTime},
      {RowOf<VarpanelSongDelaySlider>(), 2.5f, Setting::StartDelay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row->varName);
    c.row->slider.Get()->SetValue(c.value);
    EXPECT_FLOAT_EQ(SettingManager::GetFloat(c.setting), c.value);
  }
  // Kept out of the table because it stores a whole number, cut like the life count: 7.6 becomes
  // 7.
  RowOf<VarpanelHitTimeToMaxSlider>()->slider.Get()->SetValue(7.6f);
  EXPECT_EQ(SettingManager::GetInt(Setting::MaxScaleHitCount), 7);
}

TEST_F(VarPanelsTest, TogglesWriteTheirSwitchAndTheSyncToggleAnnouncesIt) {
  ShowPanel();
  auto* collider = RowOf<VarPanelIsScaleColliderToggle>();
  // Nothing was stored here, so this is the default; starting from on, the switch to off is a real
  // change.
  EXPECT_TRUE(collider->toggle.Get()->isOn());
  collider->toggle.Get()->SetIsOn(false);
  EXPECT_FALSE(SettingManager::GetBool(Setting::ScaleCollider));

  std::vector<bool> announced;
  // Added once the panel is up, so the single entry expected comes from the toggle and not from
  // building the rows.
  GameplaySceneTesterSetting::onTestSyncStatusChanged.Add([&announced](bool on) { announced.push_back(on); });
  auto* sync = RowOf<VarPanelToggleTestSync>();
  EXPECT_EQ(sync->varNameText.Get()->text(), "Test Sync:");
  sync->toggle.Get()->SetIsOn(true);
  EXPECT_TRUE(SettingManager::GetBool(Setting::TestSync));
  EXPECT_EQ(announced, std::vector<bool>{true});
}

TEST_F(VarPanelsTest, TheSongDelayRowStartsFromTheDelayASongWaits) {
  SettingManager::SetFloat(Setting::StartDelay, 1.5f);
  // The current song brings its own delay of 2 s, which is added to the stored 1.5 s: the row
  // starts at 3.5.
  GameplaySceneTesterSetting::currentSongSource = [] {
    return std::optional<GameplaySceneTesterSetting::CurrentSong>({"song", 2});
  };
  // Read after both the setting and the song source are in place, since the sum is made from them.
  GameplaySceneTesterSetting::instance.Get()->ReadGameplaySettings();
  ShowPanel();
  auto* delay = RowOf<VarpanelSongDelaySlider>();
  EXPECT_FLOAT_EQ(delay->varValue, 3.5f);
  EXPECT_EQ(delay->varDisplayText.Get()->text(), "3.5");
}

TEST_F(VarPanelsTest, TheRowsStillWorkWithoutTheTuningFacade) {
  engine::GameObject::Destroy(GameplaySceneTesterSetting::instance.Get()->gameObject());
  // The frame completes the destruction, so ShowPanel finds no facade and skips its reading.
  host->Step();
  ShowPanel();
  Enter(RowOf<VarPanelMoveSpeed>(), "8");
  // The row writes to SettingManager by itself when there is no facade to go through.
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(Setting::MoveSpeed), 8.0f);
  RowOf<VarpanelSongDelaySlider>()->slider.Get()->SetValue(2.0f);
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(Setting::StartDelay), 2.0f);
}

}  // namespace
