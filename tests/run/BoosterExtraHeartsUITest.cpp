/*
 * Follows the extra hearts booster from the home menu's button to the lives of a run and the mark
 * on the gameplay HUD. Build puts together the managers, the HUD and the menu, and each test shows
 * the home screen, clicks the offer and lets a second of frames pass before looking. The offer and
 * the mark take turns: while the booster is active the button is away and the mark is shown, and
 * when it ends they change back. Stored settings and preferences carry the purchase over a
 * relaunch.
 */
#include <gtest/gtest.h>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "run/ExtraHeartManager.h"
#include "run/GameplaySceneManager.h"
#include "run/screens/BoosterExtraHeartsUI.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/GameplayUI.h"
#include "services/AnalyticsManager.h"
#include "services/TrackCounter.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "ui/AnimatedUI.h"
#include "ui/BackPressHandler.h"
#include "ui/ButtonBase.h"
#include "ui/PopupTestKit.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

namespace {

// The home menu with its booster button over the run's lives, for a player who has lost a song.
class BoosterButtonTest : public PopupGameTest {
 protected:
  void SetUp() override {
    PopupGameTest::SetUp();
    Build();
  }

  // Kept apart from SetUp so that a test can build everything a second time after Relaunch. It
  // assigns all the pointers below anew, so later checks read the new objects.
  void Build() {
    host->SetDeltaTime(kFrame);
    manager = PopupManager::Create();
    CurrencyManager::Initialize();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    core->AddComponent<ScoresManager>();
    run = engine::GameObject::Create("Run")->AddComponent<GameplaySceneManager>();
    booster = engine::GameObject::Create("ExtraHeartManager")->AddComponent<ExtraHeartManager>();
    hud = GameplayHud::Build().gameplayUI.Get();
    hub = CanvasMenuGameplay::Build(hud);
    hub->BuildScreens();
    menu = hub->MenuUI();
    look = menu->boosterExtraHearts.Get();
    TrackCounter::SetCounter(SongEvent::song_fail, 1);
    // The admin switch answers every rewarded video at once, as a watched one.
    SettingManager::SetBool(SettingName::RemoveRewardAds, true);
    host->Step();
  }

  // The state is set before the menu is shown, and the second of frames lets the menu and its
  // button settle before a test looks at them.
  void ShowHome() {
    machine->gameState = GameState::Home;
    menu->Show();
    host->StepSeconds(1.0);
  }

  // A missing animator and a disabled one both count as no beat.
  bool Pulsing() const { return look->_animator && look->_animator->isActiveAndEnabled(); }
  bool Offered() const { return menu->extraHeartsButton->isAppeared; }
  // The mark belongs to the gameplay HUD, not to the menu that holds the offer.
  bool MarkShown() const { return hud->extraHeartAnimatedUI->isAppeared; }

  StatesManager* machine = nullptr;
  GameplaySceneManager* run = nullptr;
  ExtraHeartManager* booster = nullptr;
  GameplayUI* hud = nullptr;
  CanvasMenuGameplay* hub = nullptr;
  MainMenuUI* menu = nullptr;
  BoosterExtraHeartsUI* look = nullptr;
};

TEST_F(BoosterButtonTest, TheButtonWearsTheHeartTheVideoBadgeAndABeatUntilFirstBought) {
  ASSERT_TRUE(look);
  ShowHome();
  EXPECT_TRUE(Offered());
  EXPECT_TRUE(look->_image->enabled());
  EXPECT_TRUE(look->_imageAds->activeInHierarchy());
  EXPECT_TRUE(Pulsing());
  EXPECT_TRUE(look->_button->isEnabled);
  EXPECT_FALSE(MarkShown());
}

TEST_F(BoosterButtonTest, AWatchedVideoGivesTwoHeartsAndTradesTheButtonForTheMark) {
  ShowHome();
  menu->OnExtraHeartsClick();
  host->StepSeconds(1.0);
  EXPECT_TRUE(booster->IsActive());
  // The run starts with one life, and the booster's two make three.
  EXPECT_EQ(run->currentLifes, 3);
  EXPECT_TRUE(SettingManager::GetBool(SettingName::BoosterExtraHeartActive));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(BoosterExtraHeartsUI::EXTRA_HEART_CLICK), 1);
  EXPECT_FALSE(Offered());
  EXPECT_FALSE(look->_button->isEnabled);
  EXPECT_FALSE(look->_imageAds->activeInHierarchy());
  EXPECT_TRUE(MarkShown());
  // Home again from a menu screen: still bought, the mark stays and the offer stays away.
  menu->Hide(false);
  ShowHome();
  // Showing home again must not pay out a second time, which would make five.
  EXPECT_EQ(run->currentLifes, 3);
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(MarkShown());
}

TEST_F(BoosterButtonTest, AVideoThatDoesNotPayChangesNothing) {
  // Undoes the switch that Build turned on, so the click no longer counts as a watched video. It
  // has to come before the click.
  SettingManager::SetBool(SettingName::RemoveRewardAds, false);
  ShowHome();
  menu->OnExtraHeartsClick();
  host->StepSeconds(1.0);
  EXPECT_FALSE(booster->IsActive());
  EXPECT_EQ(run->currentLifes, 1);
  EXPECT_TRUE(Offered());
  // The click counter counts purchases, not presses: the button was pressed here, yet it stays at
  // 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(BoosterExtraHeartsUI::EXTRA_HEART_CLICK), 0);
  EXPECT_TRUE(Pulsing());
}

TEST_F(BoosterButtonTest, WhenTheBoosterEndsTheMarkGoesAndTheOfferReturnsWithoutItsBeat) {
  ShowHome();
  menu->OnExtraHeartsClick();
  host->StepSeconds(1.0);
  // The menu is hidden first so that the later ShowHome is a fresh showing, in which the button
  // takes its look from the ended booster.
  menu->Hide(false);
  booster->DisableExtraHearts();
  host->StepSeconds(1.0);
  EXPECT_FALSE(MarkShown());
  ShowHome();
  EXPECT_TRUE(Offered());
  EXPECT_TRUE(look->_imageAds->activeInHierarchy());
  // The beat is the one thing that doesn't return: offer and badge are as they were before the
  // purchase, but the player has already bought once.
  EXPECT_FALSE(Pulsing());
}

TEST_F(BoosterButtonTest, ARelaunchWithTheStoredBoosterGivesTheHeartsAgainAndNoBeat) {
  ShowHome();
  menu->OnExtraHeartsClick();
  host->StepSeconds(1.0);
  Relaunch();
  Build();
  // Building the scene alone doesn't hand out the stored hearts: the run still has its single life
  // here, and the count reaches three only once home is shown.
  EXPECT_EQ(run->currentLifes, 1);
  ShowHome();
  EXPECT_TRUE(booster->IsActive());
  EXPECT_EQ(run->currentLifes, 3);
  EXPECT_FALSE(Offered());
  EXPECT_TRUE(MarkShown());
  // The booster ends with the next run; the offer then comes back, quiet for good.
  booster->DisableExtraHearts();
  menu->Hide(false);
  ShowHome();
  EXPECT_TRUE(Offered());
  EXPECT_FALSE(Pulsing());
}

}  // namespace
