/*
 * Drives the settings screen through its own members and checks what reaches the stored settings,
 * from the tap sequence that turns admin mode on to saving, resetting and going back. The fixture
 * opens the screen on a new canvas and steps a few frames so that its rows exist; the tests then
 * move the slider, flip the toggle or edit row data directly. Tests that start in admin mode store
 * that setting before calling Open. Leaving an advanced page with OnBack is what saves it, which
 * shows in the static change events, the stored values and resetSceneOnSave.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/AdvancedSettingsData.h"
#include "ui/SettingButton.h"
#include "ui/SettingRows.h"
#include "ui/screens/SettingsScreen.h"

namespace {

using SettingName = SettingManager::SettingName;

class SettingsScreenTest : public testsupport::GameTest {
 protected:
  // Must run before the other helpers, which use the screen it stores. A canvasMatch of 1 fits the
  // canvas to the screen's height.
  SettingsScreen* Open(float canvasMatch = 0.0f) {
    engine::GameObject* canvas = uitest::MakeCanvas(canvasMatch)->gameObject();
    screen = SettingsScreen::Build(canvas);
    screen->Show();
    // The advanced buttons are made at the end of the first frame, the slide positions a frame on.
    host->Step(3);
    return screen;
  }
  // Gives null for a name that isn't in the list. An inactive row is still found, which the admin
  // test relies on to see that its buttons are hidden.
  engine::GameObject* Row(const std::string& name) const {
    engine::Transform* row = screen->content->transform().Find(name);
    return row ? row->gameObject() : nullptr;
  }
  // Waits a little longer than the slide between views, so that checks don't land in the middle of
  // it.
  void Settle() { host->StepSeconds(SettingsScreen::kSlideSeconds + 0.1); }
  // Turns the sound off and on again, times times.
  void TapSoundOn(int times) {
    for (int i = 0; i < times; ++i) {
      screen->soundToggle->SetIsOn(false);
      screen->soundToggle->SetIsOn(true);
    }
  }
  // A failed ASSERT here leaves only this helper; the calling test carries on with the wrong view
  // open.
  void OpenAdvanced(SettingButtonName group) {
    engine::GameObject* button = Row(ToText(group));
    ASSERT_TRUE(button);
    screen->ShowAdvancedSettings(*button->GetComponent<SettingButton>());
    Settle();
    ASSERT_EQ(screen->currentView, SettingsScreen::SettingView::AdvancedSettings);
  }
  SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, FourSoundTapsAtEachOfFourSliderPositionsSwitchAdminModeOn) {
  Open();
  for (SettingButtonName group : {SettingButtonName::GameplaySettings, SettingButtonName::ViewEndResult})
    EXPECT_FALSE(Row(ToText(group))->activeSelf());
  // A position counts by its whole part: 2.3 is 2, 4.9 is 4 and 5.5 is 5. If 4.9 were rounded up,
  // position 4 would never get its taps and admin mode would stay off.
  for (float position : {2.3f, 3.0f, 4.9f, 5.5f}) {
    // Checked before each round, so three finished positions must not be enough.
    EXPECT_FALSE(SettingManager::IsAdmin()) << position;
    screen->sentitivitySlider->SetValue(position);
    TapSoundOn(4);
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt("AdminMode"), 1);
  EXPECT_TRUE(screen->adminModeEnabled);
  for (SettingButtonName group : {SettingButtonName::GameplaySettings, SettingButtonName::ViewEndResult})
    EXPECT_TRUE(Row(ToText(group))->activeSelf());
}

TEST_F(SettingsScreenTest, SoundOffTapsAndTapsElsewhereNeverCount) {
  Open();
  for (float position : {2.0f, 3.0f, 4.0f, 5.0f}) {
    screen->sentitivitySlider->SetValue(position);
    // Three off-and-on taps count three, not six; more off taps count nothing.
    TapSoundOn(3);
    screen->soundToggle->SetIsOn(false);
    // The toggle is already off, so the handler is called directly to deliver one more "off".
    screen->OnSoundSettingChanged(false);
  }
  // At position 1 the taps count up but are recorded nowhere.
  screen->sentitivitySlider->SetValue(1.5f);
  TapSoundOn(6);
  EXPECT_FALSE(SettingManager::IsAdmin());
  // Three is one short of the four taps a position needs. An entry for position 1 would hold 6 and
  // fail here.
  for (const auto& [at, count] : screen->adminCondition) EXPECT_EQ(count, 3) << at;
}

TEST_F(SettingsScreenTest, AFinishedPositionKeepsItsCountWhenTheSliderComesBack) {
  Open();
  screen->sentitivitySlider->SetValue(2.0f);
  TapSoundOn(4);
  screen->sentitivitySlider->SetValue(3.0f);
  screen->sentitivitySlider->SetValue(2.0f);
  TapSoundOn(1);
  // Moving the slider restarts the running count, so the single tap makes 1. The 4 recorded for
  // position 2 must not be overwritten by it.
  EXPECT_EQ(screen->tapCount, 1);
  EXPECT_EQ(screen->adminCondition.at(2.0f), 4);
}

TEST_F(SettingsScreenTest, AScreenWiderThanTheReferencePadsEachSideOfItsLists) {
  // The size is set before Open because the padding follows from the width the canvas has when the
  // screen is built.
  host->SetScreenSize(1280, 1920);
  // Matched on height, the canvas is as wide as the screen.
  Open(1.0f);
  ASSERT_FLOAT_EQ(screen->settingScreenRectTransform->rect().width, 1280.0f);
  // Kept as a number, since the relaunch below replaces the screen it was read from.
  const float side = screen->listSettings->padding().left;
  EXPECT_FLOAT_EQ(screen->listSettings->padding().right, side);
  EXPECT_FLOAT_EQ(screen->advancedSettingsListItem->padding.left, side);
  EXPECT_FLOAT_EQ(screen->listAudioSettings->padding().right, side);

  Relaunch();
  Open();
  // The wide screen adds 100 on each side, 200 of its 1280 units, over the padding of a screen
  // opened without the height match.
  EXPECT_FLOAT_EQ(side - screen->listSettings->padding().left, 100.0f);
}

TEST_F(SettingsScreenTest, LeavingAnUnchangedAdvancedPageRaisesNothingAndWritesNothing) {
  SettingManager::SetInt(SettingName::AdminMode, 1);
  Open();
  int changed = 0, groups = 0;
  SettingManager::OnSettingsChanged.Add([&](const std::vector<SettingName>&) { ++changed; });
  SettingManager::OnSettingsGroupChanged.Add([&](SettingButtonName) { ++groups; });
  const std::filesystem::path file = std::filesystem::path(data.path()) / "preferences.json";
  // Removed after the setup, which may have written it, so a file found at the end can only come
  // from opening or leaving the page.
  std::filesystem::remove(file);
  OpenAdvanced(SettingButtonName::GameplaySettings);
  screen->OnBack();
  Settle();
  EXPECT_EQ(screen->currentView, SettingsScreen::SettingView::BasicSettings);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(groups, 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(screen->resetSceneOnSave);
}

TEST_F(SettingsScreenTest, AChangedLivesRowIsSavedWithItsGroupAndReloadsTheSceneOnLeaving) {
  SettingManager::SetInt(SettingName::AdminMode, 1);
  Open();
  std::vector<SettingButtonName> groups;
  SettingManager::OnSettingsGroupChanged.Add([&](SettingButtonName group) { groups.push_back(group); });
  OpenAdvanced(SettingButtonName::GameplaySettings);
  // The row is picked by its index, so the next check makes sure that 9 is still the lives slider.
  // The cast gives null if the row is of another kind.
  auto lives = std::dynamic_pointer_cast<SettingSliderData>(SettingsScreen::advancedSettingsData->at(9));
  ASSERT_TRUE(lives && lives->key == SettingName::LifeCount);
  // Changing the row's data is enough for OnBack to find a difference, save it and report the
  // group once.
  lives->value = 2;
  screen->OnBack();
  Settle();
  EXPECT_EQ(SettingManager::GetInt(SettingName::LifeCount), 2);
  EXPECT_EQ(groups, std::vector<SettingButtonName>{SettingButtonName::GameplaySettings});
  EXPECT_TRUE(screen->resetSceneOnSave);
}

TEST_F(SettingsScreenTest, BackRefusedByTheStateMachineLeavesTheScreenUsable) {
  auto* machine = engine::GameObject::Create("StatesManager")->AddComponent<StatesManager>();
  Open();
  // Locked only after the screen is open, so it is the way back that gets refused.
  machine->stateLocked = true;
  screen->OnBack();
  host->Step();
  EXPECT_TRUE(screen->interactable);
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  EXPECT_TRUE(screen->IsShown());
}

TEST_F(SettingsScreenTest, ResettingTheBasicViewLeavesAdminModeAsItIs) {
  SettingManager::SetInt(SettingName::AdminMode, 1);
  SettingManager::SetFloat(SettingName::TouchSensitivity, 5.0f);
  Open();
  screen->ResetSettings();
  EXPECT_TRUE(screen->adminModeSetting->ToggleData().value);
  screen->SaveBasicSettings();
  EXPECT_TRUE(SettingManager::IsAdmin());
  EXPECT_EQ(SettingManager::GetFloat(SettingName::TouchSensitivity), 3.5f);
  // The reset brings 5.0 back to the default of 3.5, and saving a default removes the stored key
  // instead of writing the number.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("TouchSensitivity"));
}

}  // namespace
