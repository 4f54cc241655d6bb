/*
 * Checks the coin wallet on two levels: the stored balance with its last activity and its
 * earn-and-spend cycle, and the counter widget that shows the balance. The wallet calls are static
 * and keep their state in PlayerPrefs under "currency." keys, so some tests read those keys
 * directly and one relaunches to see them survive. The widget tests build their counter with
 * MakeCounter and then step the host's frames, because the label takes a new value at once while
 * the frame around it is laid out a frame later.
 */
#include <gtest/gtest.h>

#include <limits>

#include "economy/CurrencyManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"

namespace {
using Wallet = CurrencyManager;
using Fit = engine::ContentSizeFitter::FitMode;
constexpr CurrencyType kCoin = CurrencyType::Coin;
using WalletTest = testsupport::GameTest;

// A coin counter as the home menu has it: the widget's own object lays out the icon and a label
// that fits its digits, and sizes itself to them. No canvas, so only the widget rebuilds layout.
struct Counter {
  CurrencyManager* widget = nullptr;
  engine::Text* label = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::RectTransform* labelRect = nullptr;
};

// The object stays inactive while its parts are added and is switched on last, so the widget has
// its icon, label and group before it first becomes active. Without a group, groupCurrency is null
// and the outer object gets no fitter of its own.
Counter MakeCounter(bool withGroup) {
  Counter c;
  c.rect = uitest::MakeRect("Coins", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 60});
  engine::GameObject* go = c.rect->gameObject();
  go->SetActive(false);
  engine::LayoutGroup* group = nullptr;
  if (withGroup) {
    auto* row = go->AddComponent<engine::HorizontalLayoutGroup>();
    // The row places its children but neither resizes nor stretches them, so the icon stays 50
    // wide and the label's width comes from its own fitter. The width checks below, 50 plus the
    // label, rest on this.
    row->SetChildControl(false, false);
    row->SetChildForceExpand(false, false);
    group = row;
    go->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(Fit::PreferredSize);
  }
  auto* icon = uitest::MakeImage("Icon", go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  c.labelRect = uitest::MakeRect("Number", go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 50});
  c.label = c.labelRect->gameObject()->AddComponent<engine::Text>();
  c.label->SetFontSize(40);
  c.labelRect->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(Fit::PreferredSize);
  c.widget = go->AddComponent<CurrencyManager>();
  c.widget->icon = icon;
  c.widget->number = c.label;
  c.widget->groupCurrency = group;
  go->SetActive(true);
  return c;
}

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

// The first earn opens cycle 1 and the second stays in it; only the earn that follows the spend
// opens cycle 2. The balance is 10 + 10 - 5 + 10 = 25.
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
  // Added after the 200 coins are earned, so the list holds spends alone. The refused spend must
  // raise nothing, which leaves the single 0.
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
  // 50 plus the largest int does not fit in an int, so the sum is refused rather than wrapped to a
  // negative balance.
  EXPECT_FALSE(Wallet::AddCurrency(kCoin, std::numeric_limits<int>::max(), true, CurrencyEarnLocation::command));
  EXPECT_EQ(Wallet::GetCurrencyValue(kCoin), 50);
  // Refused calls leave the cycle alone too: it is still the one opened by the first 50.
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
  Counter c = MakeCounter(true);
  CurrencyManager* counter = c.widget;
  EXPECT_EQ(c.label->text(), "1,500");
  Wallet::AddCurrency(kCoin, 500, false, CurrencyEarnLocation::song_finish);
  EXPECT_EQ(counter->CurrentValue(), 1500);  // update false: the view counts up itself
  // Brings the view level with the wallet, from the 1,500 it still shows to the stored 2,000.
  Wallet::UpdateAll();
  EXPECT_EQ(c.label->text(), "2,000");
  counter->gameObject()->SetActive(false);
  // Even with update true, a hidden counter is passed over: the wallet now holds 2001 while the
  // widget keeps 2000.
  Wallet::AddCurrency(kCoin, 1, true, CurrencyEarnLocation::command);
  EXPECT_EQ(counter->CurrentValue(), 2000);
  EXPECT_EQ(c.label->text(), "2,000");
}

TEST_F(WalletTest, CounterFrameGrowsWithTheDigitsTheFrameAfterTheLabel) {
  Counter c = MakeCounter(true);
  // A few frames let the label's fitter and then the outer one settle, so the widths taken next
  // are final ones.
  host->Step(3);
  const float labelBefore = c.labelRect->width();
  const float frameBefore = c.rect->width();
  EXPECT_NEAR(frameBefore, 50 + labelBefore, 0.01);
  c.widget->SetValue(1234567);
  EXPECT_EQ(c.label->text(), "1,234,567");
  EXPECT_EQ(c.widget->CurrentValue(), 1234567);
  // The label fits its new text at once; its frame follows on the next frame.
  EXPECT_NEAR(c.labelRect->width(), c.label->preferredWidth(), 0.01);
  EXPECT_GT(c.labelRect->width(), labelBefore);
  EXPECT_NEAR(c.rect->width(), frameBefore, 0.01);
  host->Step();
  EXPECT_NEAR(c.rect->width(), 50 + c.labelRect->width(), 0.01);
  // Further frames must not change the width again: the layout has settled and does not keep
  // growing.
  host->Step(2);
  EXPECT_NEAR(c.rect->width(), 50 + c.labelRect->width(), 0.01);
  EXPECT_EQ(c.widget->Number(), &c.labelRect->gameObject()->transform());
  EXPECT_EQ(c.widget->IconPos(), c.widget->icon.Get()->transform().position());
}

TEST_F(WalletTest, CounterWithoutGroupOrWhileHiddenStillShowsTheValue) {
  Counter c = MakeCounter(false);
  c.widget->SetValue(42000);
  EXPECT_EQ(c.label->text(), "42,000");
  host->Step(3);
  c.widget->gameObject()->SetActive(false);
  // A hidden object cannot run the routine that would rebuild the layout later, so SetValue has to
  // write the label without trying to start one. The captured log shows that no start was
  // attempted.
  engine::Log::Capture log;
  c.widget->SetValue(7);
  EXPECT_EQ(c.label->text(), "7");
  EXPECT_FALSE(log.Contains("Routine not started"));
  // A counter with no label in its scene keeps the value alone.
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<CurrencyManager>();
  bare->SetValue(5);
  EXPECT_EQ(bare->CurrentValue(), 5);
  EXPECT_EQ(bare->Number(), nullptr);
}
