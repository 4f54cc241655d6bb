/*
 * Plays the daily reward track against a fixed calendar: coin slots claimed day by day, a special
 * slot that ends the week with a cat or coins, and the stored dates that decide when the next slot
 * opens. Launch builds the game around whatever the preferences hold, so a test writes its stored
 * week before calling it. After that, moving the clock is not enough for a coin slot to open: a
 * tick must also run while the state machine is at home or before a run. Claims act on the slot
 * named in the selected-day preference and answer through a callback, which the tests read beside
 * the coins and the stored flags.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/CountdownManager.h"
#include "economy/CurrencyManager.h"
#include "economy/DailyRewardManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Calendar.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"

namespace {

using Prefs = engine::PlayerPrefs;
using GameState = StatesManager::GameState;
using Manager = DailyRewardManager;
using Kind = ItemUnlockType;

// A moment of local time; the calendar is told in UTC in these tests.
std::int64_t At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  engine::DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return engine::CalendarClock::FromUtc(t);
}

int Coins() {
  return CurrencyManager::GetCurrencyValue(CurrencyType::Coin);
}

class DailyRewardManagerTest : public testsupport::GameTest {
 protected:
  // Noon on 10 March 2026 is the common starting point: a stored unlock of 03/09/2026 is already
  // due, and a claim made now writes 03/11/2026.
  void SetUp() override {
    GameTest::SetUp();
    SetNow(At(2026, 3, 10));
  }

  // With the offset at zero, local and UTC dates are the same, so 23:59 on the 10th stays on the
  // 10th whatever zone the machine is in.
  void SetNow(std::int64_t ms) {
    engine::Calendar::clock().SetUtcOffsetMinutes(0);
    engine::Calendar::clock().SetFixedNow(ms);
  }

  // The game as it stands at home: the state machine, the wallet, the shipped catalogue, the
  // track loaded from whatever the preferences hold now.
  Manager* Launch(GameState state = GameState::Home) {
    auto* core = engine::GameObject::Create("Core");
    core->AddComponent<GameSystem>();
    machine = core->AddComponent<StatesManager>();
    // Set before the manager exists, because the track moves on only in certain states.
    machine->gameState = state;
    CurrencyManager::Initialize();
    ShopManager::Create();
    Manager* manager = Manager::Create();
    // The manager is not ready on creation, so frames run until it reports that it is. A launch
    // that never gets there fails the test here.
    EXPECT_TRUE(host->StepUntil([manager] { return manager->Initiated(); }, 600));
    return manager;
  }

  // The stored state of a week in progress: d slots claimed, the next one unlocking on a date.
  static void StoreWeek(int d, const std::string& nextUnlock, int week = 0) {
    Prefs::SetInt(Manager::KEY_PROGRESS, d);
    Prefs::SetInt(Manager::KEY_PROGRESS_WEEK, week);
    // Slots count from 0 but their keys from 1: slot 0 is stored as dailyReward.ClaimedRewardDay1.
    // The second bound keeps a large d from writing flags past the last slot.
    for (int i = 0; i < d && i < Manager::MAX_DAY; ++i) Prefs::SetInt(Manager::ClaimedKey(i), 1);
    Prefs::SetString(Manager::KEY_NEXT_UNLOCK, nextUnlock);
    Prefs::Save();
  }

  // Two seconds of frames: at least one tick of the ticker.
  void Tick() { host->Step(121); }

  // Claims a slot as the popup would, by selecting it first. The callback runs within the call
  // when coins are paid and not at all when the claim is refused, so an empty result means nothing
  // was paid.
  std::optional<int> ClaimCoins(Manager* manager, int slot) {
    Prefs::SetInt(Manager::KEY_SELECTED_DAY, slot);
    std::optional<int> paid;
    manager->OnClaimCoinClicked([&paid](int coins) { paid = coins; });
    return paid;
  }

  StatesManager* machine = nullptr;
};

TEST_F(DailyRewardManagerTest, TheTickerCallsItsListenersEachRealSecondAndOneThatLeavesIsSkipped) {
  // A listener that can remove another one, or itself, from inside its own tick, to test changes
  // to the list while it is being walked.
  struct Counter : CountdownListener {
    int ticks = 0;
    CountdownListener* leaveWith = nullptr;
    void OnTick() override {
      ++ticks;
      if (leaveWith) CountdownManager::RemoveListener(leaveWith);
    }
  };
  Counter first, second;
  first.leaveWith = &second;
  CountdownManager::AddListener(&first);
  CountdownManager::AddListener(&second);
  // Added a second time on purpose: the single tick counted below shows that a duplicate does not
  // make a listener tick twice.
  CountdownManager::AddListener(&first);
  // Real time, whatever the game's time scale says.
  engine::Time::SetTimeScale(0.0f);
  // The first tick comes at once, not a second later. During it the first listener removes the
  // second, which must then be skipped in the same round.
  CountdownManager::StartCounting();
  EXPECT_EQ(first.ticks, 1);
  EXPECT_EQ(second.ticks, 0);
  EXPECT_FALSE(CountdownManager::IsListening(&second));
  // At sixty frames a second, 181 frames are just over three seconds: three more ticks on top of
  // the first make 4, even with the time scale at zero.
  host->Step(181);
  EXPECT_EQ(first.ticks, 4);
  CountdownManager::StopCounting();
  host->Step(181);
  EXPECT_EQ(first.ticks, 4);
  // The ticker holds a pointer to this local object, so it has to leave before the object goes out
  // of scope. The second one has already been removed.
  CountdownManager::RemoveListener(&first);
}

TEST_F(DailyRewardManagerTest, AFreshInstallOffersFiveHundredCoinsAtOnceToAPlayerWhoKnowsTheShop) {
  Manager* manager = Launch();
  EXPECT_TRUE(manager->ClaimCoinAvailable());
  EXPECT_EQ(manager->ClaimCoinReward(), 500);
  // The slot itself is claimable, but the offer is held back until the skins tutorial is marked as
  // done.
  EXPECT_FALSE(Manager::CheckDailyRewardAvailability());
  Prefs::SetInt("Tutorial_Skins", 1);
  EXPECT_TRUE(Manager::CheckDailyRewardAvailability());
  EXPECT_TRUE(Manager::CheckTodayShow());
}

TEST_F(DailyRewardManagerTest, AClaimAtMidnightLessAMinuteOpensTheNextSlotAtTheFirstHomeTickAfterMidnight) {
  for (GameState tickIn : {GameState::Home, GameState::ActionPhase}) {
    SCOPED_TRACE(static_cast<int>(tickIn));
    // Each round needs a fresh install: without the wipe, the second would start with slot 0
    // already claimed. The clock goes back to the 10th before the launch, since the manager reads
    // it while loading.
    Relaunch();
    Prefs::DeleteAll();
    SetNow(At(2026, 3, 10, 23, 59));
    Manager* manager = Launch();
    const int before = Coins();
    EXPECT_EQ(ClaimCoins(manager, 0), 500);
    EXPECT_EQ(Coins(), before + 500);
    EXPECT_EQ(Prefs::GetInt(Manager::KEY_PROGRESS, 0), 1);
    EXPECT_EQ(Prefs::GetInt("dailyReward.ClaimedRewardDay1", 0), 1);
    // The next slot is tied to the calendar date, not to 24 hours after the claim, so a claim at
    // 23:59 opens the next one about a minute later.
    EXPECT_EQ(Prefs::GetString(Manager::KEY_NEXT_UNLOCK, ""), "03/11/2026");
    // The same slot again pays nothing.
    EXPECT_EQ(ClaimCoins(manager, 0), std::nullopt);
    Tick();
    EXPECT_FALSE(manager->ClaimCoinAvailable());

    SetNow(At(2026, 3, 11, 0, 0, 1));
    machine->gameState = GameState::Playing;
    Tick();
    EXPECT_FALSE(manager->ClaimCoinAvailable()) << "the track moves on only at home and before a run";
    machine->gameState = tickIn;
    Tick();
    EXPECT_TRUE(manager->ClaimCoinAvailable());
    EXPECT_EQ(manager->ClaimCoinReward(), 1000);
  }
}

TEST_F(DailyRewardManagerTest, ReturningDaysLaterOffersTheNextSlotWithNothingSkipped) {
  // The unlock date is five days past, yet the track neither skips ahead nor starts over: slot 1
  // is offered with its usual 1000.
  StoreWeek(1, "03/05/2026");
  Manager* manager = Launch();
  EXPECT_EQ(manager->DayProgress(), 1);
  EXPECT_TRUE(manager->ClaimCoinAvailable());
  EXPECT_EQ(manager->ClaimCoinReward(), 1000);
  EXPECT_EQ(ClaimCoins(manager, 1), 1000);
  EXPECT_EQ(Prefs::GetInt("dailyReward.ClaimedRewardDay2", 0), 1);
}

TEST_F(DailyRewardManagerTest, TheDoubleClaimPaysTwiceTheSlotOnceAndAFailedVideoChangesNothing) {
  StoreWeek(2, "03/09/2026");
  Manager* manager = Launch();
  Prefs::SetInt(Manager::KEY_SELECTED_DAY, 2);
  const int before = Coins();

  std::vector<std::pair<bool, int>> answers;
  // No video can be shown at this point, so the answer is a failure with 0 coins, and the slot
  // must stay open for another try.
  manager->OnAdsBtnClicked([&answers](bool ok, int coins) { answers.emplace_back(ok, coins); });
  host->Step(2);
  EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 0}}));
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Prefs::GetInt("dailyReward.ClaimedRewardDay3", 0), 0);
  EXPECT_EQ(manager->DayProgress(), 2);

  answers.clear();
  // With this setting on, the claim goes through without a video but still answers some frames
  // later, which leaves a pending stretch to test.
  SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, true);
  manager->OnAdsBtnClicked([&answers](bool ok, int coins) { answers.emplace_back(ok, coins); });
  // While the video is on its way, neither a plain claim nor a second video claim is taken.
  EXPECT_TRUE(manager->IsClaimPending());
  EXPECT_EQ(ClaimCoins(manager, 2), std::nullopt);
  manager->OnAdsBtnClicked([&answers](bool ok, int coins) { answers.emplace_back(ok, coins); });
  host->Step(2);
  // The second video claim is refused on the spot, so its failure arrives before the first claim's
  // success. The payment is twice the slot's 1500, made once.
  EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 0}, {true, 3000}}));
  EXPECT_EQ(Coins(), before + 3000);
  EXPECT_EQ(Prefs::GetInt("dailyReward.ClaimedRewardDay3", 0), 1);
  EXPECT_EQ(Prefs::GetInt("dailyReward.ClaimedRewardDay4", 0), 0);
  EXPECT_EQ(manager->DayProgress(), 3);
  EXPECT_FALSE(manager->IsClaimPending());
}

// One row for each outcome of the special slot: the week index, the cats owned beforehand, and the
// text the manager keeps as its record of what was given.
struct SpecialCase {
  const char* name;
  int week;
  std::vector<std::string> owned;
  const char* unlocked;  // the cat the claim gives, or none for coins
  const char* record;
};

class DailyRewardSpecialTest : public DailyRewardManagerTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(DailyRewardSpecialTest, TheSpecialSlotGivesTheWeeksCatOrFiveThousandCoins) {
  const SpecialCase& c = GetParam();
  StoreWeek(4, "03/09/2026", c.week);
  // Ownership is stored before the launch, so the manager chooses its cat knowing what the player
  // already has.
  for (const std::string& id : c.owned) Prefs::SetInt(ShopManager::ITEM_UNLOCK + id, 1);
  Manager* manager = Launch();
  ASSERT_TRUE(manager->ClaimSpecialAvailable());
  const int before = Coins();
  std::optional<std::pair<int, bool>> answer;
  manager->OnClaimSpecialRewardBtnClicked([&answer](int d, bool coins) { answer.emplace(d, coins); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->first, 0) << "the week starts again";
  EXPECT_EQ(answer->second, c.unlocked == nullptr);
  EXPECT_EQ(Coins(), before + (c.unlocked ? 0 : 5000));
  if (c.unlocked) {
    EXPECT_EQ(Prefs::GetInt(ShopManager::ITEM_UNLOCK + c.unlocked, 0), 1);
    // The new cat may land on either side, so both are read and one match is enough.
    const auto left = ShopManager::GetCurrentCharacter(true);
    const auto right = ShopManager::GetCurrentCharacter(false);
    EXPECT_TRUE((left && left->id == c.unlocked) || (right && right->id == c.unlocked)) << "the new cat plays";
  }
  EXPECT_EQ(manager->GetRewardedCatSkin(), c.record);
  // The week index moves up by one and stops at 2: 0 becomes 1, 1 becomes 2, and 2 stays 2.
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_PROGRESS_WEEK, 0), std::min(c.week + 1, 2));
  EXPECT_FALSE(manager->ClaimSpecialAvailable());
}

// The week's own cat comes first, then Ghost if that one is owned, then 5000 coins. In the last
// row Cat_Egg is still not owned, yet coins are paid: cats of earlier weeks are not offered again.
INSTANTIATE_TEST_SUITE_P(
    Weeks, DailyRewardSpecialTest,
    ::testing::Values(SpecialCase{"FirstWeek", 0, {}, "Cat_Egg", "Cat_Egg"},
                      SpecialCase{"SecondWeek", 1, {}, "Witch", "Witch"},
                      SpecialCase{"ThirdWeek", 2, {}, "Ghost", "Ghost"},
                      SpecialCase{"OwnedWeekCatFallsBack", 0, {"Cat_Egg"}, "Ghost", "Ghost"},
                      SpecialCase{"AllOwnedPaysCoins", 1, {"Witch", "Ghost"}, nullptr, "5000 coins"}),
    [](const ::testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

TEST_F(DailyRewardManagerTest, ACatalogueShortOfDailyRewardCatsPaysCoinsInsteadOfReadingPastItsEnd) {
  StoreWeek(4, "03/09/2026", 2);
  Manager* manager = Launch();
  // Week index 2 now points past a list with a single daily reward cat, and Ghost, the fallback,
  // is not in the catalogue, so only coins are left to give.
  shoptest::LoadCatalogue(
      {shoptest::Cat("Brown_Cat"), shoptest::Cat("White_Cat"), shoptest::Cat("Cat_Egg", Kind::DailyReward)});
  // The next tick chooses again, on the shorter catalogue.
  Prefs::SetInt(ShopManager::ITEM_UNLOCK + std::string("Ghost"), 1);
  Tick();
  ASSERT_TRUE(manager->ClaimSpecialAvailable());
  EXPECT_TRUE(manager->UseDefaultCoinForSpecialReward());
  const int before = Coins();
  // The callback is optional: with none given, the claim still pays and records its result.
  manager->OnClaimSpecialRewardBtnClicked(nullptr);
  EXPECT_EQ(Coins(), before + 5000);
  EXPECT_EQ(manager->GetRewardedCatSkin(), "5000 coins");
}

TEST_F(DailyRewardManagerTest, AfterTheLastWeeksSpecialClaimTheTrackKeepsTickingIntoTheNextWeek) {
  StoreWeek(4, "03/09/2026", 2);
  Manager* manager = Launch();
  manager->OnClaimSpecialRewardBtnClicked(nullptr);
  // The week index is already at its top and stays there, while the day progress returns to 0, so
  // the last week repeats.
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_PROGRESS_WEEK, 0), 2);
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_PROGRESS, -1), 0);
  Tick();
  EXPECT_FALSE(manager->ClaimCoinAvailable());
  // The manager must stay on the ticker after the special claim, or nothing would open the next
  // week's first slot at midnight.
  EXPECT_TRUE(CountdownManager::IsListening(manager));

  SetNow(At(2026, 3, 11, 0, 0, 5));
  Tick();
  ASSERT_TRUE(manager->ClaimCoinAvailable());
  EXPECT_EQ(manager->ClaimCoinReward(), 500);
  // The new week starts with every claimed flag cleared; a flag left over from the old week would
  // block its slot.
  for (int i = 0; i < Manager::MAX_DAY; ++i) EXPECT_FALSE(Manager::GetDailyRewardStatus(i)) << i;
  EXPECT_EQ(ClaimCoins(manager, 0), 500);
}

TEST_F(DailyRewardManagerTest, DatesAreWrittenAndReadInOneFixedForm) {
  EXPECT_EQ(Manager::DateText(At(2026, 3, 10, 23, 59)), "03/10/2026");
  struct Case {
    const char* text;
    std::optional<std::int64_t> midnight;
  };
  // Month and day need two digits each and the date must exist: 2024 has a 29 February and 2026
  // does not, and 31/12 fails because there is no month 31. A valid text gives the midnight that
  // starts its day.
  const Case cases[] = {
      {"01/01/2023", At(2023, 1, 1, 0)}, {"12/31/2026", At(2026, 12, 31, 0)}, {"02/29/2024", At(2024, 2, 29, 0)},
      {"02/29/2026", std::nullopt},      {"31/12/2026", std::nullopt},        {"1/1/2023", std::nullopt},
      {"2023-01-01", std::nullopt},      {"10.03.2026", std::nullopt},        {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(Manager::ParseDate(c.text), c.midnight) << c.text;
}

TEST_F(DailyRewardManagerTest, AnUnreadableStoredDateIsLoggedAndTheNextSlotIsDueInsteadOfWaitingForGood) {
  // As a version that wrote the device's own short form left it.
  StoreWeek(1, "10.03.2026");
  Manager* manager = Launch();
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "is not a MM/dd/yyyy date"));
  // The unreadable text is removed rather than kept, so the slot counts as due, and the claim
  // below writes a new date in the fixed form.
  EXPECT_FALSE(Prefs::HasKey(Manager::KEY_NEXT_UNLOCK));
  EXPECT_TRUE(manager->ClaimCoinAvailable());
  EXPECT_EQ(ClaimCoins(manager, 1), 1000);
  EXPECT_EQ(Prefs::GetString(Manager::KEY_NEXT_UNLOCK, ""), "03/11/2026");
}

TEST_F(DailyRewardManagerTest, OutOfRangeStoredValuesAreClampedAndLoggedAndASlotNotDuePaysNothing) {
  Prefs::SetInt(Manager::KEY_PROGRESS, -3);
  Prefs::SetInt(Manager::KEY_PROGRESS_WEEK, 7);
  Prefs::SetInt(Manager::KEY_SELECTED_DAY, 9);
  Manager* manager = Launch();
  EXPECT_EQ(manager->DayProgress(), 0);
  EXPECT_EQ(Manager::SelectedDay(), 4);
  // The clamped slot is written back, so the stored 9 is now 4 and later reads are in range.
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_SELECTED_DAY, 0), 4);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "dailyReward.SelectedDay = 9 is out of range"));
  const int before = Coins();
  std::optional<int> paid;
  // Called directly, because ClaimCoins would overwrite the selected slot. Slot 4 is selected
  // while the progress stands at 0, so the claim is refused.
  manager->OnClaimCoinClicked([&paid](int coins) { paid = coins; });
  EXPECT_EQ(paid, std::nullopt);
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(manager->DayProgress(), 0);
  // The week counter is read within its range when it picks the cat.
  Manager::UpdateProgressCharacter();
  // The stored week 7 counts as 2, the last one. With five slots to a week and no progress, the
  // track day is 2 * 5 + 0 + 1 = 11.
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_CLAIMED_DAY, 0), 2 * 5 + 0 + 1);
}

TEST_F(DailyRewardManagerTest, TheTrackDayCountsAcrossTheWeekAndTodayIsShownOnce) {
  Manager* manager = Launch();
  Manager::SetShowDate();
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_CLAIMED_DAY, 0), 1);
  EXPECT_FALSE(Manager::CheckTodayShow());
  EXPECT_EQ(ClaimCoins(manager, 0), 500);
  Manager::UpdateProgressCharacter();
  // The claim has raised the progress to 1, but the next slot is not due until tomorrow, so the
  // track day is still 1.
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_CLAIMED_DAY, 0), 1);
  for (const auto& cat : ShopManager::GetDailyRewardCharacters()) EXPECT_EQ(ShopManager::GetProgression(*cat), 1);

  SetNow(At(2026, 3, 11, 9));
  EXPECT_TRUE(Manager::CheckTodayShow());
  // Slot 1 is due on this date, so the track day becomes 0 * 5 + 1 + 1 = 2. No frame has run since
  // the clock moved: the day follows from the stored values and the date alone.
  Manager::SetShowDate();
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_CLAIMED_DAY, 0), 2);
}

TEST_F(DailyRewardManagerTest, TheTesterDayStepMovesTheUnlockOneDayEarlier) {
  Manager* manager = Launch();
  EXPECT_EQ(ClaimCoins(manager, 0), 500);
  // The claim set the unlock to 03/11/2026. One step back makes the slot due today and puts the
  // last showing on yesterday, so the offer can appear again.
  Manager::BackOnnDayUnLockDailyReward();
  EXPECT_EQ(Prefs::GetString(Manager::KEY_NEXT_UNLOCK, ""), "03/10/2026");
  EXPECT_EQ(Prefs::GetString(Manager::KEY_LAST_SHOW, ""), "03/09/2026");
  Manager::ClearDailyReWardData();
  for (const char* key : {"dailyReward.progress", "dailyReward.nextUnlock", "dailyReward.ClaimedRewardDay1"}) {
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  }
}

}  // namespace
