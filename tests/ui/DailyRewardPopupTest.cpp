/*
 * Checks the daily reward popup against a fixed clock and a week of progress stored in the
 * preferences. A test first sets the time and the stored week, then calls Open, which loads the
 * reward track from them and shows the popup; values stored later would miss that load. After that
 * the tests call the popup's click handlers and compare its cells and buttons, the coins and the
 * saved keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/DailyRewardManager.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Calendar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "ui/ButtonBase.h"
#include "ui/DailyRewardCells.h"
#include "ui/DailyRewardPopup.h"
#include "ui/PopupTestKit.h"
#include "ui/localization/LocalizedText.h"

namespace {

using Prefs = engine::PlayerPrefs;
using GameState = StatesManager::GameState;
using Manager = DailyRewardManager;
using Look = RewardUI::RewardUIState;

// Turns a UTC date and time into the value SetNow takes, with months counted from 1.
std::int64_t At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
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

// A label that is not set gives an empty string, so the check fails with a readable difference
// instead of a crash.
std::string Shown(const engine::Ref<LocalizedText>& text) {
  return text ? text->Text()->text() : std::string();
}

class DailyRewardPopupTest : public PopupGameTest {
 protected:
  void SetUp() override {
    PopupGameTest::SetUp();
    // Noon on 10 March puts the stored unlock date 03/09/2026 in the past, so a slot is due, and
    // 03/11/2026 still ahead.
    SetNow(At(2026, 3, 10, 12));
  }

  // A zero offset makes local midnight the same as UTC midnight, so countdowns don't depend on the
  // time zone of the machine.
  static void SetNow(std::int64_t ms) {
    engine::Calendar::clock().SetUtcOffsetMinutes(0);
    engine::Calendar::clock().SetFixedNow(ms);
  }

  // The track loaded from the preferences as they stand, at home, and the popup shown.
  DailyRewardPopup* Open() {
    SetGameState(GameState::Home);
    StatesManager::instance->gameObject()->AddComponent<GameSystem>();
    CurrencyManager::Initialize();
    ShopManager::Create();
    track = Manager::Create();
    // The track gets ready over several frames. The popup is requested after that, with up to 600
    // frames allowed.
    EXPECT_TRUE(host->StepUntil([this] { return track->Initiated(); }, 600));
    PopupManager::ShowDailyReward([this] { ++closed; });
    host->Step(10);
    DailyRewardPopup* popup = manager->dailyRewardPopup.Get();
    EXPECT_TRUE(popup && popup->IsVisible());
    return popup;
  }

  // Stores d claimed slots and makes slot d the current one. StoreWeek(2, ...) marks slots 0 and 1
  // as claimed and leaves slot 2 next, open once the month/day/year date in nextUnlock has come.
  static void StoreWeek(int d, const std::string& nextUnlock, int week = 0) {
    Prefs::SetInt(Manager::KEY_PROGRESS, d);
    Prefs::SetInt(Manager::KEY_PROGRESS_WEEK, week);
    for (int i = 0; i < d; ++i) Prefs::SetInt(Manager::ClaimedKey(i), 1);
    Prefs::SetString(Manager::KEY_NEXT_UNLOCK, nextUnlock);
    Prefs::Save();
  }

  static std::vector<Look> Looks(const DailyRewardPopup& popup) {
    std::vector<Look> looks;
    for (const auto& cell : popup._rewardUIs) looks.push_back(cell->GetCurrentRewardUIState());
    return looks;
  }

  Manager* track = nullptr;
  int closed = 0;
};

TEST_F(DailyRewardPopupTest, TheCellsShowTheWeekWithTheDueSlotOpenAndSelected) {
  StoreWeek(2, "03/09/2026");
  DailyRewardPopup* popup = Open();
  EXPECT_EQ(Looks(*popup), (std::vector<Look>{Look::Claimed, Look::Claimed, Look::Available, Look::Locked}));
  // The selected day is a slot index counted from 0, so 2 is the third cell, the one that is due.
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_SELECTED_DAY, -1), 2);
  EXPECT_TRUE(popup->_buttons->activeSelf());
  EXPECT_FALSE(popup->confirmButton->activeSelf());
  EXPECT_TRUE(popup->_claimCoinBtn->Interactable());
  EXPECT_EQ(popup->_specialReward->State(), RewardUI::RewardUIState::Locked);
  EXPECT_EQ(Shown(popup->_rewardUIs[2]->_rewardAmountText), "1,500");
}

TEST_F(DailyRewardPopupTest, WaitingForMidnightAtHalfPastNineBothCountdownsReadTwoAndAHalfHours) {
  SetNow(At(2026, 3, 10, 21, 30));
  StoreWeek(1, "03/11/2026");
  DailyRewardPopup* popup = Open();
  // The countdown labels are filled while the popup runs, so they get some frames before they are
  // read.
  host->Step(25);
  EXPECT_EQ(Shown(popup->_timeLeftText), "02:30:00");
  EXPECT_EQ(Shown(popup->countDownTime), "02:30:00");
  EXPECT_TRUE(popup->countDownTime->gameObject()->activeSelf());
  EXPECT_TRUE(popup->confirmButton->activeSelf());
  EXPECT_FALSE(popup->_buttons->activeSelf());

  struct Case {
    std::int64_t spanMs;
    const char* text;
  };
  // The sign is dropped, part seconds are cut off and whole days are left out. So 59999 ms reads
  // 59 seconds, and 26 hours and 61 seconds is 26:01:01, shown as 02:01:01 without its day.
  for (const Case& c : {Case{-9000000, "02:30:00"}, Case{0, "00:00:00"}, Case{59999, "00:00:59"},
                        Case{-(26LL * 3600 + 61) * 1000, "02:01:01"}}) {
    EXPECT_EQ(DailyRewardPopup::FormatTimeLeft(c.spanMs), c.text) << c.spanMs;
  }
}

// Two taps in one frame pay 500 coins and not 1000. The guard flag clears by itself some frames
// later. The next slot stays locked then, because the claim moved its unlock to a later day.
TEST_F(DailyRewardPopupTest, ASecondClaimTapWithinHalfASecondIsIgnored) {
  DailyRewardPopup* popup = Open();
  const int before = Coins();
  popup->OnClaimCoinClicked();
  popup->OnClaimCoinClicked();
  EXPECT_EQ(Coins(), before + 500);
  EXPECT_TRUE(popup->isButtonClick);
  host->Step(11);
  EXPECT_FALSE(popup->isButtonClick);
  EXPECT_EQ(Looks(*popup), (std::vector<Look>{Look::Claimed, Look::Locked, Look::Locked, Look::Locked}));
  EXPECT_EQ(Prefs::GetInt(Manager::KEY_CLAIMED_DAY, 0), 1);
}

// A pending video claim has to block the coin button, the video button and the cell itself, since
// each of them could claim the same slot a second time. A failed video must open all three again
// and pay nothing.
TEST_F(DailyRewardPopupTest, WhileTheDoubleClaimsVideoLoadsNothingElseCanBeClaimed) {
  StoreWeek(2, "03/09/2026");
  DailyRewardPopup* popup = Open();
  const int before = Coins();
  popup->OnAdsBtnClicked();
  EXPECT_TRUE(track->IsClaimPending());
  EXPECT_FALSE(popup->_claimCoinBtn->Interactable());
  EXPECT_FALSE(popup->_adsBtn->Interactable());
  EXPECT_FALSE(popup->_rewardUIs[2]->button->interactable());
  EXPECT_TRUE(popup->iconLoading->activeSelf());
  host->Step(2);
  // The stand-in has no video to give: the claim fails and the popup is as it was.
  EXPECT_FALSE(track->IsClaimPending());
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(Looks(*popup)[2], Look::Available);
  EXPECT_TRUE(popup->_claimCoinBtn->Interactable());
  EXPECT_TRUE(popup->_adsBtn->Interactable());
  EXPECT_TRUE(popup->_rewardUIs[2]->button->interactable());
  EXPECT_FALSE(popup->iconLoading->activeSelf());
}

// With all four day slots claimed the special reward is due. It gives a cat and closes the popup,
// but with the three listed cats already owned it pays 5000 coins and the popup stays open.
TEST_F(DailyRewardPopupTest, ACatClaimClosesThePopupASecondLaterAndACoinClaimLeavesItOpen) {
  struct Case {
    bool catsOwned;
    bool closesBySelf;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.catsOwned);
    // Each round starts as a fresh launch with empty preferences, so the frame time, the popup
    // manager and the clock from SetUp are set again before the week is stored.
    Relaunch();
    Prefs::DeleteAll();
    host->SetDeltaTime(kFrame);
    manager = PopupManager::Create();
    SetNow(At(2026, 3, 10, 12));
    closed = 0;
    StoreWeek(4, "03/09/2026");
    if (c.catsOwned) {
      for (const char* id : {"Cat_Egg", "Witch", "Ghost"}) Prefs::SetInt(ShopManager::ITEM_UNLOCK + id, 1);
    }
    DailyRewardPopup* popup = Open();
    ASSERT_TRUE(popup->_claimCatBtn->gameObject()->activeSelf());
    EXPECT_EQ(popup->_specialReward->State(), RewardUI::RewardUIState::Available);
    const int before = Coins();
    popup->OnClaimCatBtnClicked();
    EXPECT_EQ(popup->_specialReward->State(), RewardUI::RewardUIState::Claimed);
    EXPECT_FALSE(popup->_claimCatBtn->gameObject()->activeSelf());
    EXPECT_TRUE(popup->_statusText->activeSelf());
    EXPECT_EQ(Coins(), before + (c.closesBySelf ? 0 : 5000));
    // These 15 frames stay short of the closing delay, and the 20 after them go past it.
    host->Step(15);
    EXPECT_TRUE(popup->IsVisible()) << "not before a second";
    host->Step(20);
    EXPECT_EQ(popup->IsVisible(), !c.closesBySelf);
    EXPECT_EQ(closed, c.closesBySelf ? 1 : 0);
  }
}

}  // namespace
