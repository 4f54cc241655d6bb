/*
 * Checks the setting rows and their data records against the stored preferences. A record holds
 * the value and loads, saves or resets it under its key, while a row shows the record and feeds
 * widget changes back into it. Tests build rows on one canvas and step a frame so that they start,
 * then move the slider or toggle as a user would. Others work on a record alone, and compare the
 * record, the widget and the stored key.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/AdvancedSettingsData.h"
#include "ui/SettingButton.h"
#include "ui/SettingItemData.h"
#include "ui/SettingRowBuild.h"
#include "ui/SettingRows.h"
#include "ui/localization/LocalizationManager.h"

namespace {

using SettingName = SettingManager::SettingName;

class SettingRowsTest : public testsupport::GameTest {
 protected:
  // The canvas is made at the first call and reused, so several rows built in one test share a
  // parent.
  engine::GameObject* List() {
    if (!canvas) canvas = uitest::MakeCanvas()->gameObject();
    return canvas;
  }
  engine::GameObject* canvas = nullptr;
};

// Makes a record with no row behind it, so that loading, saving and comparing can be tested
// without widgets.
std::shared_ptr<SettingSliderData> SliderRecord(SettingName key, bool isInt = false) {
  auto record = std::make_shared<SettingSliderData>();
  record->key = key;
  record->isInt = isInt;
  record->itemType = ListItemType::SettingSlider;
  return record;
}

TEST_F(SettingRowsTest, SliderCutsToTwoDecimalsAndKeepsHundredthsBinaryFloatsHoldLow) {
  SliderSetting* row = settingrows::Slider(List(), SettingName::LaneOffset, 1, 2);
  host->Step();
  struct Case {
    float moved;
    float held;
  };
  // 1.239 must give 1.23 and 1.999 must give 1.99, where rounding would give 1.24 and 2. The float
  // 1.55f is really about 1.54999995, so a bare cut of its exact value would drop to 1.54; the
  // expected 1.55 guards against that.
  for (const Case& c : {Case{1.239f, 1.23f}, Case{1.55f, 1.55f}, Case{1.999f, 1.99f}, Case{1.07f, 1.07f}}) {
    row->slider->SetValue(c.moved);
    EXPECT_FLOAT_EQ(row->SliderData().value, c.held) << c.moved;
    // EXPECT_FLOAT_EQ allows a few units in the last place. This check demands the very float the
    // literal produces.
    EXPECT_EQ(row->SliderData().value, c.held) << "exactly " << c.moved;
  }
  // The last case left 1.07 in the record. The label shows one decimal and cuts as well, since
  // rounding would have given 1.1.
  EXPECT_EQ(row->value->text(), "1.0");
  row->format = "{0.00} unit";
  // The format is set on the record as well as the row before the slider moves. The braces hold
  // the number pattern and the rest is plain text, so 1.239 reads "1.23 unit".
  row->SliderData().format = row->format;
  row->slider->SetValue(1.239f);
  EXPECT_EQ(row->value->text(), "1.23 unit");
}

TEST_F(SettingRowsTest, SliderRecordIsModifiedOnlyFromHalfAHundredthAway) {
  SettingManager::SetFloat(SettingName::MoveSpeed, 6.5f);
  struct Case {
    float value;
    bool modified;
  };
  auto record = SliderRecord(SettingName::MoveSpeed);
  // Measured from the 6.5 set above, the distances are 0.001, 0.01, 0.01 and 0, so only the two
  // middle cases count as modified, one on each side.
  for (const Case& c : {Case{6.501f, false}, Case{6.51f, true}, Case{6.49f, true}, Case{6.5f, false}}) {
    record->value = c.value;
    EXPECT_EQ(record->IsModified(), c.modified) << c.value;
  }
}

TEST_F(SettingRowsTest, ResetGivesBackTheDefaultExactlyAndDeletesTheKey) {
  // An auto-save row of the lane offset, moved away and reset.
  SettingManager::SetFloat(SettingName::LaneOffset, 1.8f);
  SliderSetting* row = settingrows::Slider(List(), SettingName::LaneOffset, 1, 2);
  row->autoSave = true;
  host->Step();
  ASSERT_FLOAT_EQ(row->SliderData().value, 1.8f);
  row->ResetDefault();
  EXPECT_EQ(row->SliderData().value, 1.55f);
  // With autoSave on, the reset reaches storage without a separate save. The key is removed rather
  // than written as 1.55, and GetFloat then answers with the default.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LaneOffset"));
  EXPECT_EQ(SettingManager::GetFloat(SettingName::LaneOffset), 1.55f);

  // A default outside the slider's range and one held as an integer come back too.
  struct Case {
    SettingName key;
    bool isInt;
    float stored;
  };
  for (const Case& c : {Case{SettingName::DailyRewardTime, true, 20}, Case{SettingName::InvincibleTime, false, 3}}) {
    auto record = SliderRecord(c.key, c.isInt);
    record->value = c.stored;
    // The value is saved first so that there is a key to delete. After the default is loaded, the
    // second save must remove that key instead of storing 0.
    record->SaveSettingValue();
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(SettingManager::Key(c.key)));
    EXPECT_TRUE(record->LoadDefaultValue());
    record->SaveSettingValue();
    EXPECT_EQ(record->value, 0.0f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SettingManager::Key(c.key))) << SettingManager::Key(c.key);
  }
}

TEST_F(SettingRowsTest, TheDailyRewardTimeRowStoresTheWholeSecondsTheGameReads) {
  const auto* other = AdvancedSettingsData::Find(SettingButtonName::OtherSettings);
  ASSERT_TRUE(other);
  std::shared_ptr<SettingSliderData> row;
  for (const auto& record : *other) {
    // The cast gives null for a record of another kind, so the assertion after the loop checks
    // both that the entry exists and that it is a slider.
    if (record->key == SettingName::DailyRewardTime) row = std::dynamic_pointer_cast<SettingSliderData>(record);
  }
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->isInt);
  // Saving cuts 15.7 to the integer 15, where rounding would give 16. Loading then brings back
  // 15.0, so the row shows what GetInt returns.
  row->value = 15.7f;
  row->SaveSettingValue();
  EXPECT_EQ(SettingManager::GetInt(SettingName::DailyRewardTime), 15);
  row->LoadSettingValue();
  EXPECT_EQ(row->value, 15.0f);
}

TEST_F(SettingRowsTest, ToggleResetRaisesTheResetEventOnlyWhenTheValueChanges) {
  std::vector<SettingName> resets;
  SettingItemData::OnSettingsReset.Add([&](SettingName key) { resets.push_back(key); });
  ToggleSetting* row = settingrows::Toggle(List(), SettingName::ShowGameUI);
  host->Step();
  ASSERT_TRUE(row->ToggleData().value);
  // The toggle already holds its default of true, so this reset changes nothing and must stay
  // silent. The later one, from false, raises the event once.
  row->ResetDefault();
  EXPECT_TRUE(resets.empty());
  row->toggle->SetIsOn(false);
  EXPECT_FALSE(row->ToggleData().value);
  EXPECT_TRUE(row->IsModified());
  row->ResetDefault();
  ASSERT_EQ(resets.size(), 1u);
  // The row follows the reset without running its change handler again.
  EXPECT_TRUE(row->toggle->isOn());
  EXPECT_TRUE(row->groupOn->activeSelf());
  EXPECT_FALSE(row->groupOff->activeSelf());
}

TEST_F(SettingRowsTest, DropdownReservesRoomForAtLeastTwoOptions) {
  struct Case {
    SettingName key;
    size_t options;
    float reserved;
  };
  // The expected heights fit 80 for each option plus 60, with at least two options counted: 0 and
  // 2 options give 220, and 5 give 460.
  for (const Case& c : {Case{SettingName::Sound, 0, 220}, Case{SettingName::LeftObjectColor, 2, 220},
                        Case{SettingName::LogLevel, 5, 460}}) {
    DropdownSettings* row = settingrows::Dropdown(List(), c.key);
    host->Step();
    EXPECT_EQ(row->dropdown->options.size(), c.options) << SettingManager::Key(c.key);
    EXPECT_FLOAT_EQ(row->ListTemplateHeight(), c.reserved) << SettingManager::Key(c.key);
  }
}

TEST_F(SettingRowsTest, RowsAndButtonsAreTitledFromTheirNames) {
  SettingButton* button = settingrows::Button(List(), SettingButtonName::AboutView);
  auto record = std::make_shared<SettingButtonData>();
  record->buttonName = SettingButtonName::DailyRewardAdd1Day;
  // SetData replaces the record the button was built with, and the title is derived from the new
  // name. Words split at capitals and around digits, so DailyRewardAdd1Day becomes "Daily Reward
  // Add 1 Day".
  button->SetData(record);
  EXPECT_EQ(button->GetTitle(), "Daily Reward Add 1 Day");
  SliderSetting* slider = settingrows::Slider(List(), SettingName::Sound, 0, 1);
  slider->SetData(SliderRecord(SettingName::MoveSpeed));
  EXPECT_EQ(slider->label->text(), "Move Speed");
  // A row that was handed its record must not set itself up from the setting it was built with,
  // here Sound.
  EXPECT_FALSE(slider->autoInit);
}

TEST_F(SettingRowsTest, GroupHeaderStartsOpenAndRemembersItsStateUnderItsLabel) {
  engine::GameObject* header = uitest::MakeRect("Header", List(), {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
  // The header stays inactive until the toggle, label and arrow are in place. The label's text
  // must be set by then too, because the key of the saved state is built from it.
  header->SetActive(false);
  auto* group = header->AddComponent<SettingGroup>();
  group->toggle = engine::Ref<engine::Toggle>(header->AddComponent<engine::Toggle>());
  auto* label =
      uitest::MakeRect("Label", header, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<engine::Text>();
  label->SetText("Cats");
  group->label = engine::Ref<engine::Text>(label);
  auto* arrow = uitest::MakeRect("Arrow", header, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  group->iconArrow = engine::Ref<engine::Transform>(arrow);
  header->SetActive(true);
  host->Step();
  EXPECT_TRUE(group->IsOn());
  // The arrow shows the state by its vertical scale: negative while the group is open, positive
  // once it is closed.
  EXPECT_LT(arrow->localScale().y, 0);
  group->toggle->SetIsOn(false);
  // The fallback of -1 tells a missing key from a stored 0, so this proves that the closed state
  // was written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("group_visible_Cats", -1), 0);
  EXPECT_GT(arrow->localScale().y, 0);
}

TEST_F(SettingRowsTest, AFailedFontPutsTheDefaultLanguageBackOnce) {
  // The language is stored before the row is built, so the row starts on index 3 and has something
  // to fall back from.
  SettingManager::SetInt(SettingName::Language, 3);
  LanguageDropdownSetting* row = settingrows::Language(List(), "setting_language");
  host->Step();
  ASSERT_EQ(row->DropdownData().value, 3);
  std::vector<int> asked;
  LanguageDropdownSetting::OnLanguageChanged.Add([&](int index) { asked.push_back(index); });
  // The chosen language's font fails, then the default's own font fails too.
  LocalizationManager::OnLoadFontAsyncFail.Invoke();
  // Index 0 is already chosen by now, so this failure must raise no second change. Otherwise a
  // default font that cannot load could be asked for again and again.
  LocalizationManager::OnLoadFontAsyncFail.Invoke();
  EXPECT_EQ(asked, std::vector<int>{0});
  EXPECT_EQ(row->DropdownData().value, 0);
}

}  // namespace
