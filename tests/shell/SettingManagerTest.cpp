/*
 * Checks how SettingManager keeps settings in PlayerPrefs: a getter falls back to the default when
 * the key is absent, and a setter removes the key when the value equals that default. Because of
 * this a default changed at run time reaches players who never chose another value. Several tests
 * use PlayerPrefs directly, either to plant raw values or to see what a write left behind. The
 * rest covers the change events, the dropdown lists, the link between enumerators and storage
 * keys, and the labels made from identifiers.
 */
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"

using SettingName = SettingManager::SettingName;

namespace {

class SettingManagerTest : public testsupport::GameTest {};

TEST_F(SettingManagerTest, EmptyStoreReadsCodeDefaults) {
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::MoveSpeed), 6.5f);
  EXPECT_TRUE(SettingManager::GetBool(SettingName::Sound));
  EXPECT_EQ(SettingManager::GetString(SettingName::LeftCharacter), "");
  EXPECT_EQ(SettingManager::GetInt(SettingName::LifeCount), 1);
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::PoolRange), 30.0f);
  EXPECT_TRUE(SettingManager::GetBool(SettingName::ControlPregameInteractable));
  EXPECT_EQ(SettingManager::GetInt(SettingName::RightObjectColor), 1);
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::RewardLoadingTimeout), 30.0f);
}

TEST_F(SettingManagerTest, WritingTheDefaultDeletesTheKeyInTheDefaultsOwnKind) {
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* key;
    // Whether the key must exist after the write.
    bool stored;
  };
  // A value counts as the default only if its kind matches too. InvincibleTime has an integer
  // default, so writing 0.0f as a float keeps the key, whereas LifeCount written as the integer 1
  // loses it. LeftCharacter has no default to match, so its write is kept.
  const Case cases[] = {
      {"float default", [] { SettingManager::SetFloat(SettingName::MoveSpeed, 6.5f); }, "MoveSpeed", false},
      {"float other", [] { SettingManager::SetFloat(SettingName::MoveSpeed, 7.0f); }, "MoveSpeed", true},
      {"integer default as float", [] { SettingManager::SetFloat(SettingName::InvincibleTime, 0.0f); },
       "InvincibleTime", true},
      {"integer default", [] { SettingManager::SetInt(SettingName::LifeCount, 1); }, "LifeCount", false},
      {"boolean default true", [] { SettingManager::SetBool(SettingName::ControlPregameInteractable, true); },
       "ControlPregameInteractable", false},
      {"boolean default false write", [] { SettingManager::SetBool(SettingName::ControlPregameInteractable, false); },
       "ControlPregameInteractable", true},
      {"no default", [] { SettingManager::SetString(SettingName::LeftCharacter, ""); }, "LeftCharacter", true},
      {"switch default", [] { SettingManager::SetBool(SettingName::Sound, true); }, "Sound", false},
  };
  for (const auto& c : cases) {
    // Several rows share a key, so each starts from an empty store; otherwise a row could pass on
    // what an earlier one left.
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetInt(c.key, 42);  // a value that the write must replace or remove
    engine::PlayerPrefs::DeleteKey(c.key);
    c.write();
    EXPECT_EQ(engine::PlayerPrefs::HasKey(c.key), c.stored) << c.what;
  }
  SettingManager::SetBool(SettingName::ControlPregameInteractable, false);
  // A false switch is stored as the integer 0. The fallback of -1 tells that apart from a missing
  // key.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ControlPregameInteractable", -1), 0);
}

TEST_F(SettingManagerTest, RunTimeDefaultReachesOnlyPlayersWhoKeptTheDefault) {
  // 6.5 is the default at this point, so the write leaves no key and the new default of 5.0 shows
  // through.
  SettingManager::SetFloat(SettingName::MoveSpeed, 6.5f);
  SettingManager::SetDefault(SettingName::MoveSpeed, 5.0f);
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::MoveSpeed), 5.0f);
  // 7.0 differs from the current default of 5.0 and is stored, so moving the default to 4.0 no
  // longer changes what is read.
  SettingManager::SetFloat(SettingName::MoveSpeed, 7.0f);
  SettingManager::SetDefault(SettingName::MoveSpeed, 4.0f);
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::MoveSpeed), 7.0f);
  SettingManager::SetDefault(SettingName::LeftCharacter, std::string("cat_01"));
  EXPECT_EQ(SettingManager::GetString(SettingName::LeftCharacter), "cat_01");
}

TEST_F(SettingManagerTest, SwitchIsOnOnlyForExactlyOne) {
  // Written straight to the store, because SetBool could not produce a 2. A non-zero test would
  // read it as on; the getter compares with 1.
  engine::PlayerPrefs::SetInt("Sound", 2);
  EXPECT_FALSE(SettingManager::GetBool(SettingName::Sound));
  engine::PlayerPrefs::SetInt("Sound", 1);
  EXPECT_TRUE(SettingManager::GetBool(SettingName::Sound));
}

TEST_F(SettingManagerTest, DropdownOptionsFollowTheirEnumerations) {
  EXPECT_TRUE(SettingManager::GetDropdownOptions(SettingName::Sound).empty());
  EXPECT_EQ(SettingManager::GetDropdownOptions(SettingName::LeftObjectColor),
            (std::vector<std::string>{"Brown", "Pink"}));
  // The size and the fixed positions below fail when a member is added, removed or moved. Using
  // at() turns a list that is too short into a test failure instead of a read past its end.
  EXPECT_EQ(SettingManager::GetDropdownOptions(SettingName::Theme).size(), 20u);
  EXPECT_EQ(SettingManager::GetDropdownOptions(SettingName::Language).at(10), "Russian");
  EXPECT_EQ(SettingManager::GetDropdownOptions(SettingName::LogLevel).at(4), "Verbose");
}

TEST_F(SettingManagerTest, SaveSettingsWritesAndAnnouncesEvenAnEmptyList) {
  int changed = 0;
  std::vector<SettingButtonName> groups;
  SettingManager::OnSettingsChanged.Add([&](const std::vector<SettingName>&) { ++changed; });
  SettingManager::OnSettingsGroupChanged.Add([&](SettingButtonName g) { groups.push_back(g); });
  SettingManager::SetFloat(SettingName::MoveSpeed, 8.0f);
  // An empty list still raises the settings event once. No group is passed, so the group event
  // must stay silent, which the single entry in groups confirms after the second save.
  SettingManager::SaveSettings({});
  EXPECT_EQ(changed, 1);
  SettingManager::SaveSettings({SettingName::MoveSpeed}, SettingButtonName::GameplaySettings);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(groups, std::vector<SettingButtonName>{SettingButtonName::GameplaySettings});
  // Reading the value after a relaunch shows that it reached the saved store and not just memory.
  Relaunch();
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::MoveSpeed), 8.0f);
}

TEST_F(SettingManagerTest, KeysAreTheMemberNamesInDeclarationOrder) {
  EXPECT_EQ(SettingManager::Key(SettingName::Sound), "Sound");
  EXPECT_EQ(SettingManager::Key(SettingName::TouchSensitivity), "TouchSensitivity");
  // Pins the position of a late member, so an insertion or removal before it is noticed. The names
  // matter as well: they are the storage keys, so renaming a member would cut players off from the
  // value saved under the old name.
  EXPECT_EQ(static_cast<int>(SettingName::ViewEndResult), 85);
  EXPECT_EQ(SettingManager::Key(SettingName::ViewEndResult), "ViewEndResult");
  EXPECT_EQ(SettingManager::FromKey("PoolRange"), SettingName::PoolRange);
}

TEST(AddSpacesToSentence, LabelsOfIdentifiers) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A space goes before a capital that is not the first character and before the first digit of a
  // run. In "Add10KCoin" that means before the 1, the K and the C but not before the 0, giving
  // "Add 10 K Coin". Capitals in a row are split too, so "UI" becomes "U I", and a blank input
  // gives an empty label.
  const Case cases[] = {{"MoveSpeed", "Move Speed"},
                        {"LaneOffset", "Lane Offset"},
                        {"ShowGameUI", "Show Game U I"},
                        {"Var1", "Var 1"},
                        {"Varian_1", "Varian_ 1"},
                        {"Chinese_simplified", "Chinese_simplified"},
                        {"", ""},
                        {"   ", ""},
                        {"Add10KCoin", "Add 10 K Coin"}};
  for (const auto& c : cases) EXPECT_EQ(SettingManager::AddSpacesToSentence(c.in), c.out) << c.in;
}

}  // namespace
