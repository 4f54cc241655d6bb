#include <gtest/gtest.h>

#include <limits>

#include "economy/CurrencyManager.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/GameTest.h"

namespace {
using Wallet = CurrencyManager;
constexpr CurrencyType kCoin = CurrencyType::Coin;
using WalletTest = testsupport::GameTest;
}  // namespace

TEST_F(WalletTest, FreshInstallStartsEmptyAndTheFirstEarnOpensACycle) {
  EXPECT_EQ(Wallet::GetCurrencyValue(kCoin), 0);
  EXPECT_EQ(Wallet::GetActivity(kCoin), CurrencyActivity::None);
  EXPECT_EQ(Wallet::GetCycle(kCoin), 0);
  EXPECT_TRUE(Wallet::AddCurrency(kCoin, 120, false, CurrencyEarnLocation::song_finish));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currency.Coin"), 120);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currency.activity.Coin"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currency.cycle.Coin"), 1);
}

TEST_F(WalletTest, EarnEarnSpendEarnCountsTwoCycles) {
  Wallet::AddCurrency(kCoin, 10, false, CurrencyEarnLocation::song_finish);
  Wallet::AddCurrency(kCoin, 10, false, CurrencyEarnLocation::song_finish);
  EXPECT_TRUE(Wallet::SpendCoin(5, "song_a", CurrencySpendLocation::song_unlock));
  Wallet::AddCurrency(kCoin, 10, false, CurrencyEarnLocation::daily_reward_free);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currency.cycle.Coin"), 2);
  EXPECT_EQ(Wallet::GetCurrencyValue(kCoin), 25);
}

TEST_F(WalletTest, SpendingTheWholeBalanceWorksAndOneMoreChangesNothing) {
  Wallet::AddCurrency(kCoin, 200, false, CurrencyEarnLocation::command);
  std::vector<int> raised;
  Wallet::onValueUpdate.Add([&](CurrencyType, int v) { raised.push_back(v); });
  EXPECT_TRUE(Wallet::SpendCoin(200, "x", CurrencySpendLocation::song_unlock));
  EXPECT_EQ(Wallet::GetCurrencyValue(kCoin), 0);
  EXPECT_FALSE(Wallet::SpendCoin(1, "x", CurrencySpendLocation::song_unlock));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currency.Coin"), 0);
  EXPECT_EQ(Wallet::GetActivity(kCoin), CurrencyActivity::Outcome);
  EXPECT_EQ(raised, std::vector<int>{0});
}

TEST_F(WalletTest, RefusesNegativeAndOverflowingAmounts) {
  Wallet::AddCurrency(kCoin, 50, false, CurrencyEarnLocation::command);
  EXPECT_FALSE(Wallet::SpendCoin(-20, "x", CurrencySpendLocation::none));
  EXPECT_FALSE(Wallet::AddCurrency(kCoin, -20, true, CurrencyEarnLocation::command));
  EXPECT_FALSE(Wallet::AddCurrency(kCoin, 0, true, CurrencyEarnLocation::song_finish));
  EXPECT_FALSE(Wallet::AddCurrency(kCoin, std::numeric_limits<int>::max(), true, CurrencyEarnLocation::command));
  EXPECT_EQ(Wallet::GetCurrencyValue(kCoin), 50);
  EXPECT_EQ(Wallet::GetCycle(kCoin), 1);
}

TEST_F(WalletTest, WalletSurvivesARelaunch) {
  Wallet::AddCurrency(kCoin, 77, false, CurrencyEarnLocation::song_finish);
  Relaunch();
  EXPECT_EQ(Wallet::GetCurrencyValue(kCoin), 77);
  EXPECT_EQ(Wallet::GetCycle(kCoin), 1);
}

TEST_F(WalletTest, CounterShowsTheBalanceWithThousandsSeparators) {
  struct Case {
    int value;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1000000, "1,000,000"}, Case{-1234, "-1,234"}}) {
    EXPECT_EQ(Wallet::FormatN0(c.value), c.text);
  }
  Wallet::AddCurrency(kCoin, 1500, false, CurrencyEarnLocation::command);
  auto* counter = engine::GameObject::Create("Coins")->AddComponent<CurrencyManager>();
  EXPECT_EQ(counter->number, "1,500");
  Wallet::AddCurrency(kCoin, 500, false, CurrencyEarnLocation::song_finish);
  EXPECT_EQ(counter->CurrentValue(), 1500);  // update false: the view counts up itself
  Wallet::UpdateAll();
  EXPECT_EQ(counter->number, "2,000");
  counter->gameObject()->SetActive(false);
  Wallet::AddCurrency(kCoin, 1, true, CurrencyEarnLocation::command);
  EXPECT_EQ(counter->CurrentValue(), 2000);
}
