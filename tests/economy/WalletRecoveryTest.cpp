/*
 * Stores a Coin amount, relaunches, and checks the wallet, the error log and then a second launch.
 * A negative amount loads as 0 with an error, while 0 and 12 load unchanged and silently.
 */
#include <gtest/gtest.h>

#include "economy/CurrencyManager.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/GameTest.h"

namespace {
using WalletRecovery = testsupport::GameTest;
}  // namespace

TEST_F(WalletRecovery, AStoredNegativeWalletStartsAtZeroAndIsLogged) {
  struct Case {
    int stored;
    int wallet;
    bool logged;
  };
  // The lowest int is written as a subtraction because 2147483648 does not fit an int. Zero is the
  // edge case: not negative, so not logged.
  const Case cases[] = {{-50, 0, true}, {-2147483647 - 1, 0, true}, {0, 0, false}, {12, 12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::PlayerPrefs::SetInt(CurrencyManager::KEY_CURRENCY + "Coin", c.stored);
    // Saved first, so the relaunch finds the amount in the store.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    Relaunch();
    EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), c.wallet);
    EXPECT_EQ(host->log().Contains(engine::Log::Level::Error,
                                   "Stored Coin wallet " + std::to_string(c.stored) + " is negative; starting it at 0"),
              c.logged);
    // The mended wallet is what the store writes next, so the next launch starts clean.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    Relaunch();
    EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), c.wallet);
    EXPECT_FALSE(host->log().Contains("is negative"));
    // The clamped wallet earns as a fresh one would.
    EXPECT_TRUE(CurrencyManager::AddCurrency(CurrencyType::Coin, 5, false, CurrencyEarnLocation::song_finish));
    // After -50 this gives 0 + 5 = 5, not -45.
    EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), c.wallet + 5);
  }
}
