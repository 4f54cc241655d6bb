/*
 * Pins the table behind the advanced settings: which groups exist, in what order, and how many
 * rows each holds. Groups are compared by position, so adding, moving or removing one, or changing
 * its row count, means updating the expected list. The second test shows that Find hands out
 * shared records, not copies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/GameTest.h"
#include "ui/AdvancedSettingsData.h"

namespace {

using AdvancedSettingsDataTest = testsupport::GameTest;

TEST_F(AdvancedSettingsDataTest, TheEightGroupsStandInTheirButtonOrderWithTheirRows) {
  struct Group {
    SettingButtonName name;
    size_t rows;
  };
  const std::vector<Group> expected = {
      {SettingButtonName::SeasonalSettings, 8},        {SettingButtonName::GameplaySettings, 24},
      {SettingButtonName::AdsContentsSettings, 8},     {SettingButtonName::DebugSettings, 10},
      {SettingButtonName::OtherSettings, 5},           {SettingButtonName::TutorialSetting, 6},
      {SettingButtonName::ResultScreenImprovement, 1}, {SettingButtonName::ViewEndResult, 1}};
  const auto& data = AdvancedSettingsData::Data();
  ASSERT_EQ(data.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(data[i].first, expected[i].name) << i;
    EXPECT_EQ(data[i].second.size(), expected[i].rows) << ToText(expected[i].name);
  }
  EXPECT_EQ(AdvancedSettingsData::Find(SettingButtonName::AboutView), nullptr);
}

TEST_F(AdvancedSettingsDataTest, RecordsAreSharedSoAChangedValueWaitsInItsRecord) {
  const auto* gameplay = AdvancedSettingsData::Find(SettingButtonName::GameplaySettings);
  ASSERT_TRUE(gameplay);
  // Rows are picked by index from zero, so this is the tenth. The cast gives null if another kind
  // of row stands there, and the assertion then stops the test before it is dereferenced.
  auto lives = std::dynamic_pointer_cast<SettingSliderData>((*gameplay)[9]);
  ASSERT_TRUE(lives);
  EXPECT_EQ(lives->key, SettingManager::SettingName::LifeCount);
  EXPECT_TRUE(lives->isInt && lives->resetSceneOnChanged);
  EXPECT_EQ(lives->format, "{0} lives");
  lives->value = 3;
  EXPECT_EQ(std::dynamic_pointer_cast<SettingSliderData>(
                (*AdvancedSettingsData::Find(SettingButtonName::GameplaySettings))[9])
                ->value,
            3.0f);
}

}  // namespace
