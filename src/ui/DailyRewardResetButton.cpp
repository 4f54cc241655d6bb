/*
 * Changes the stored daily reward, coins and stars on a tester's tap, then answers with a notice
 * or a sound. Most changes go through the managers, but ClearData and PLus1Loop also write
 * preferences directly, which makes their order of steps important. Only AddCurrency and ClearData
 * save the preferences themselves.
 */
#include "ui/DailyRewardResetButton.h"

#include <algorithm>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/DailyRewardManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopManager.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/SettingManager.h"
#include "ui/PopupManager.h"
#include "ui/audio/SoundManager.h"

namespace {
void Notice(const std::string& message) {
  PopupManager::ShowNoticeWithoutTranslation(DailyRewardResetButton::kNoticeTitle, message);
}

void AddCoins(int amount) {
  CurrencyManager::AddCurrency(CurrencyType::Coin, amount, true, CurrencyEarnLocation::none);
}
}  // namespace

void DailyRewardResetButton::OnResetDailyRewardDataBtnClicked() {
  using engine::PlayerPrefs;
  // The two reads serve only the log line. Both fall back to the same default, so the log still
  // has a value when no unlock day is stored.
  const std::string before =
      PlayerPrefs::GetString(DailyRewardManager::KEY_NEXT_UNLOCK, DailyRewardManager::DEFAULT_DAY);
  DailyRewardManager::BackOnnDayUnLockDailyReward();
  const std::string after =
      PlayerPrefs::GetString(DailyRewardManager::KEY_NEXT_UNLOCK, DailyRewardManager::DEFAULT_DAY);
  engine::Log::Info("Subtract 1  day to unlock daily reward \n Current day: " + before + " \n Day after sub: " + after);
  Notice("+1 day succeed");
}

void DailyRewardResetButton::AddCurrency() {
  // Through the wallet and the star total, which own these balances: a write behind them would be
  // overwritten by their next save.
  AddCoins(5000);
  ScoresManager::AddTotalStar(10);
  // Saved once, after both balances have changed, so a single save covers coins and stars.
  engine::PlayerPrefs::Save();
  Notice("Add Currency success");
}

void DailyRewardResetButton::ClearData() {
  using engine::PlayerPrefs;
  // Has to come first, since it would also erase the flags and balances written below.
  PlayerPrefs::DeleteAll();
  // The wallet still holds the old balance; read the empty one so the coins below start from 0.
  CurrencyManager::Reload();
  // The wipe removes these flags too, admin mode among them, so they are put back for the tester.
  PlayerPrefs::SetInt("TutorialPassed", 1);
  PlayerPrefs::SetInt(SettingManager::Key(SettingManager::SettingName::AdminMode), 1);
  PlayerPrefs::SetInt("Survey passed", 1);
  ScoresManager::AddTotalStar(6);
  // On top of the emptied wallet this gives a balance of exactly 10000.
  AddCoins(10000);
  PlayerPrefs::Save();
  Notice("Clear data succeed \n reopen app");
}

void DailyRewardResetButton::ClearDailyReward() {
  DailyRewardManager::ClearDailyReWardData();
  Notice("Clear DailyReward Data Succeed! \n Press Save button");
}

void DailyRewardResetButton::PLus1Loop() {
  using engine::PlayerPrefs;
  const std::vector<CharacterDataPtr> cats = ShopManager::GetDailyRewardCharacters();
  const int week = PlayerPrefs::GetInt(DailyRewardManager::KEY_PROGRESS_WEEK, 0);
  // A week outside the list, an empty entry or a cat that is already owned skips the unlock, but
  // the week still moves on. With three cats and week 3, for example, nothing is unlocked.
  if (week >= 0 && week < static_cast<int>(cats.size()) && cats[week] && !ShopManager::IsItemUnlocked(*cats[week])) {
    ShopManager::UnlockItem(*cats[week], true, true);
    engine::Log::Info("PLus1Loop: unlocked " + cats[week]->id);
  }
  // The week stops at MAX_WEEK, so repeated taps there leave it unchanged.
  PlayerPrefs::SetInt(DailyRewardManager::KEY_PROGRESS_WEEK, std::min(week + 1, DailyRewardManager::MAX_WEEK));
  // The old unlock time and progress are dropped before the reset, so it can't pick them up for
  // the new week.
  PlayerPrefs::DeleteKey(DailyRewardManager::KEY_NEXT_UNLOCK);
  PlayerPrefs::DeleteKey(DailyRewardManager::KEY_PROGRESS);
  DailyRewardManager::ResetDailyRewardData();
  Notice("+1 loop succeed ! \n Press Save button");
}

void DailyRewardResetButton::AddStar() {
  ScoresManager::AddTotalStar(10);
  SoundManager::PlayGetBonusSfx();
}

void DailyRewardResetButton::AddCoin() {
  AddCoins(10000);
  SoundManager::PlayPurchasedSfx();
}

void DailyRewardResetButton::TestTransitionEffectOn() {
  // An empty function tests false, so the tap does nothing until a transition has been registered.
  if (playTransition.value()) playTransition.value()(true);
}

void DailyRewardResetButton::TestTransitionEffectOff() {
  if (playTransition.value()) playTransition.value()(false);
}
