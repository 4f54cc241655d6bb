/*
 * Checks the test tools that wipe the player's data, add currency and move the daily reward on.
 * Each test seeds the preferences, calls one tool, and compares the live managers with the stored
 * keys. Two tests also relaunch, because a value changed in memory alone would be lost, and one
 * changed in storage alone could be overwritten by the wallet's next save.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/DailyRewardManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/SettingManager.h"
#include "ui/DailyRewardResetButton.h"
#include "ui/PopupTestKit.h"

using engine::PlayerPrefs;

namespace {

class DailyRewardResetButtonTest : public PopupGameTest {
 protected:
  // The values are stored before the wallet is initialized, so it starts from 1234 coins. The
  // tutorial key is there to show whether a wipe removes it.
  void SetUp() override {
    PopupGameTest::SetUp();
    PlayerPrefs::SetInt("currency.Coin", 1234);
    PlayerPrefs::SetInt(ScoresManager::TOTAL_STAR, 77);
    PlayerPrefs::SetInt("Tutorial_Songs", 1);
    CurrencyManager::Initialize();
  }

  int Coins() { return CurrencyManager::GetCurrencyValue(CurrencyType::Coin); }
};

// The wipe replaces the seeded 1234 coins and 77 stars with fixed starting amounts instead of
// adding to them. The key of a single tutorial goes, while the general tutorial and survey marks
// are set.
TEST_F(DailyRewardResetButtonTest, ClearDataStartsTheWalletFromTheWipe) {
  DailyRewardResetButton::ClearData();
  EXPECT_EQ(Coins(), 10000);
  EXPECT_EQ(ScoresManager::GetTotalStar(), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("TutorialPassed"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Survey passed"), 1);
  EXPECT_TRUE(SettingManager::IsAdmin());
  EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_Songs"));
  // On disk too, as the next launch reads it.
  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt("currency.Coin"), 10000);
  EXPECT_EQ(PlayerPrefs::GetInt(ScoresManager::TOTAL_STAR), 6);
}

// Coins go from 1234 to 6234 and stars from 77 to 87. Stars are kept in their own total, so no
// currency.Star key may appear.
TEST_F(DailyRewardResetButtonTest, AddCurrencyAddsThroughTheWalletAndTheStarTotal) {
  DailyRewardResetButton::AddCurrency();
  EXPECT_EQ(Coins(), 6234);
  EXPECT_EQ(ScoresManager::GetTotalStar(), 87);
  EXPECT_FALSE(PlayerPrefs::HasKey("currency.Star"));
  // The wallet's next save keeps the coins.
  CurrencyManager::AddCurrency(CurrencyType::Coin, 1, false, CurrencyEarnLocation::none);
  CurrencyManager::Save(CurrencyType::Coin);
  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt("currency.Coin"), 6235);
  EXPECT_EQ(PlayerPrefs::GetInt(ScoresManager::TOTAL_STAR), 87);
}

TEST_F(DailyRewardResetButtonTest, PlusOneLoopStepsTheWeekUpToTwoAndUnlocksThatWeeksCat) {
  std::vector<CharacterDataPtr> cats;
  for (const char* id : {"Week0_Cat", "Week1_Cat"}) {
    auto cat = std::make_shared<CharacterData>();
    cat->id = id;
    cat->unlockType = ItemUnlockType::DailyReward;
    cats.push_back(cat);
  }
  ShopManager::CharacterData = cats;
  struct Case {
    int week;
    int stored;
    const char* unlocked;
  };
  // A week below 2 goes up by one and unlocks the cat at that week's index, so week 0 stores 1 and
  // gives Week0_Cat. Week 2 stays at 2, and 7 is brought down to 2, with no cat in either case.
  const Case cases[] = {{0, 1, "Week0_Cat"}, {1, 2, "Week1_Cat"}, {2, 2, nullptr}, {7, 2, nullptr}};
  auto* button = engine::GameObject::Create("Tools")->AddComponent<DailyRewardResetButton>();
  for (const Case& c : cases) {
    // Unlocks are stored, so the cat of the round before would otherwise still count as unlocked.
    for (const auto& cat : cats) PlayerPrefs::DeleteKey(ShopManager::ITEM_UNLOCK + cat->id);
    PlayerPrefs::SetInt(DailyRewardManager::KEY_PROGRESS_WEEK, c.week);
    PlayerPrefs::SetString(DailyRewardManager::KEY_NEXT_UNLOCK, "01/02/2025");
    PlayerPrefs::SetInt(DailyRewardManager::KEY_PROGRESS, 3);
    button->PLus1Loop();
    EXPECT_EQ(PlayerPrefs::GetInt(DailyRewardManager::KEY_PROGRESS_WEEK), c.stored) << c.week;
    for (const auto& cat : cats) {
      const bool expected = c.unlocked && cat->id == c.unlocked;
      EXPECT_EQ(ShopManager::IsItemUnlocked(*cat), expected) << c.week << " " << cat->id;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey(DailyRewardManager::KEY_NEXT_UNLOCK));
    EXPECT_FALSE(PlayerPrefs::HasKey(DailyRewardManager::KEY_PROGRESS));
  }
}

// One day before 1 March 2025 is 28 February, so the step has to work on real dates across a
// month's end and not on the day number alone.
TEST_F(DailyRewardResetButtonTest, PlusOneDayBringsTheNextUnlockOneDayEarlier) {
  PlayerPrefs::SetString(DailyRewardManager::KEY_NEXT_UNLOCK, "03/01/2025");
  DailyRewardResetButton::OnResetDailyRewardDataBtnClicked();
  EXPECT_EQ(PlayerPrefs::GetString(DailyRewardManager::KEY_NEXT_UNLOCK), "02/28/2025");
}

}  // namespace
