/*
 * Checks the two resets that wipe a player's data and write a tester profile in its place. The
 * fixture stores some progress and loads it into the wallet. The tests then run a reset and
 * relaunch, so that values are read back from storage and not from memory. They also cover the
 * wallet, which keeps its own balance and must not write the old one back.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/CurrencyManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"

using engine::PlayerPrefs;
using Setting = SettingManager::SettingName;

namespace {

class GameSystemResetTest : public testsupport::GameTest {
 protected:
  // A player with progress of their own, which a reset must not keep.
  void SetUp() override {
    GameTest::SetUp();
    PlayerPrefs::SetInt("currency.Coin", 1234);
    PlayerPrefs::SetInt("total_star", 77);
    PlayerPrefs::SetInt("eventCount.song_fail", 9);
    PlayerPrefs::SetInt("eventCount.song_result", 1);
    // Stands for data the resets do not know by name. It disappears only if the whole store is
    // cleared.
    PlayerPrefs::SetString("song_highscore_x", "kept?");
    PlayerPrefs::Save();
    // Comes after the writes, so the wallet loads the 1234 coins stored above.
    CurrencyManager::Initialize();
  }

  // Reads what the reset left on disk, as the next launch would.
  int Stored(const std::string& key) {
    Relaunch();
    // The unusual default tells a missing key from a stored 0.
    return PlayerPrefs::GetInt(key, -100);
  }
};

TEST_F(GameSystemResetTest, ClearDataWritesTheFullTesterProfile) {
  GameSystem::ClearData();
  Relaunch();
  for (const char* key :
       {"TutorialPassed", "Tutorial_Songs", "Tutorial_Skins", "Tutorial_Theme", "Tutorial_Building", "Survey passed"}) {
    EXPECT_EQ(PlayerPrefs::GetInt(key, 0), 1) << key;
  }
  EXPECT_EQ(PlayerPrefs::GetInt("total_star"), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("currency.Coin"), 50000);
  // The two counters started at 9 and 1, so reaching 2 means one was lowered and the other raised.
  EXPECT_EQ(PlayerPrefs::GetInt("eventCount.song_fail"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("eventCount.song_result"), 2);
  EXPECT_EQ(SettingManager::GetInt(Setting::AdminMode), 1);
  EXPECT_EQ(SettingManager::GetInt(Setting::LogLevel), 4);
  EXPECT_TRUE(PlayerPrefs::HasKey(SettingManager::Key(Setting::LaneOffset)));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SettingManager::Key(Setting::LaneOffset)), 1.7f);
  EXPECT_TRUE(PlayerPrefs::HasKey(SettingManager::Key(Setting::StartDelay)));
  // A stored 0 is expected, so the default of 5 makes a missing key fail.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SettingManager::Key(Setting::StartDelay), 5.0f), 0.0f);
  EXPECT_FALSE(PlayerPrefs::HasKey("song_highscore_x"));
}

TEST_F(GameSystemResetTest, ClearDataAndCheatLeavesTheThemeTutorialAndTheRunTuning) {
  GameSystem::ClearDataAndCheat();
  Relaunch();
  for (const char* key : {"TutorialPassed", "Tutorial_Songs", "Tutorial_Skins", "Tutorial_Building", "Survey passed"}) {
    EXPECT_EQ(PlayerPrefs::GetInt(key, 0), 1) << key;
  }
  // The theme tutorial and the two run settings below are what this reset leaves out compared with
  // ClearData.
  EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_Theme"));
  EXPECT_EQ(PlayerPrefs::GetInt("currency.Coin"), 50000);
  EXPECT_EQ(PlayerPrefs::GetInt("total_star"), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("eventCount.song_fail"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("eventCount.song_result"), 2);
  EXPECT_EQ(SettingManager::GetInt(Setting::AdminMode), 1);
  EXPECT_EQ(SettingManager::GetInt(Setting::LogLevel), 4);
  EXPECT_FALSE(PlayerPrefs::HasKey(SettingManager::Key(Setting::LaneOffset)));
  EXPECT_FALSE(PlayerPrefs::HasKey(SettingManager::Key(Setting::StartDelay)));
}

TEST_F(GameSystemResetTest, TheWalletShowsTheResetBalanceAndItsNextSaveKeepsIt) {
  ASSERT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 1234);
  for (auto reset : {&GameSystem::ClearData, &GameSystem::ClearDataAndCheat}) {
    reset();
    EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 50000);
    // Adding coins makes the wallet save. A stale balance would have written 1239 here instead of
    // 50005.
    CurrencyManager::AddCurrency(CurrencyType::Coin, 5, false, CurrencyEarnLocation::none);
    EXPECT_EQ(Stored("currency.Coin"), 50005);
    // Stored relaunched the game, so the wallet is loaded again before the second reset runs.
    CurrencyManager::Initialize();
  }
}

TEST_F(GameSystemResetTest, SetSongEventCountStepsUpOrSetsDown) {
  struct Case {
    int before;
    int count;
  };
  // Covers raising, lowering, an equal count that must stay unchanged, and going down to 0.
  const Case cases[] = {{0, 2}, {1, 4}, {9, 2}, {3, 3}, {5, 0}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("eventCount.song_fail", c.before);
    GameSystem::SetSongEventCount("song_fail", c.count);
    EXPECT_EQ(PlayerPrefs::GetInt("eventCount.song_fail"), c.count) << c.before << " -> " << c.count;
  }
}

}  // namespace
