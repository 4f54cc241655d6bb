/*
 * Drives the main scene's hub through a live state machine and checks what follows: screens shown
 * or held back, pauses refused, buttons opened, notices raised. A test usually forces a starting
 * state with Enter, makes a real change through the machine, the hub or the menu, and steps the
 * host so that delayed work runs before the checks. Much of what is touched is static and outlives
 * a test, such as the song counters, the tutorial flag and the navigation target, so several tests
 * and loop rounds put values back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/services/FilePickerService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIWindow.h"
#include "events/LiveOpsEvent.h"
#include "platform/sdk/StandInFilePicker.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/GameplayUI.h"
#include "run/screens/GuideUI.h"
#include "run/screens/PauseScreen.h"
#include "run/screens/ResultScreen.h"
#include "run/screens/TutorialManager.h"
#include "services/AnalyticsManager.h"
#include "services/TrackCounter.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"
#include "ui/AnimatedUI.h"
#include "ui/BackPressHandler.h"
#include "ui/NoticePopup.h"
#include "ui/PopupTestKit.h"
#include "ui/QueueManager.h"
#include "ui/TutorialUI.h"
#include "ui/localization/LocalizedText.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"

using GameState = StatesManager::GameState;

namespace {

// The main scene's hub with its home menu, the run's HUD and the result, over a state machine.
class HubTest : public PopupGameTest {
 protected:
  // The HUD is built before the hub because the hub's Build takes it, and the result and the menu
  // are fetched after BuildScreens has run. The last step gives the new components a frame before
  // the test body starts.
  void SetUp() override {
    PopupGameTest::SetUp();
    CurrencyManager::Initialize();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    core->AddComponent<ScoresManager>();
    hud = GameplayHud::Build().gameplayUI.Get();
    hub = CanvasMenuGameplay::Build(hud);
    hub->BuildScreens();
    result = hub->Result();
    menu = hub->MenuUI();
    host->Step();
  }

  // Puts the machine in a state as if it had come from another, unlocked.
  void Enter(GameState state, GameState from = GameState::None) {
    // Writes the fields instead of calling ChangeGameState, so any state can be the starting
    // point, even one the machine would not allow from where it is. The origin matters because
    // some rules look at lastState, as the back key does. Clearing the lock lets the next real
    // change through.
    machine->gameState = state;
    machine->lastState = from;
    machine->stateLocked = false;
  }

  // The flag is static. A test that raises it has to lower it again, or later pauses would be
  // refused.
  static void SongPlayerWaiting(bool waiting) { SongPlayer::isWatingForSongEnd = waiting; }

  StatesManager* machine = nullptr;
  GameplayUI* hud = nullptr;
  ResultScreen* result = nullptr;
  // Raw pointer to a scene component. The test that destroys the hub's object must not use it
  // after that.
  CanvasMenuGameplay* hub = nullptr;
  MainMenuUI* menu = nullptr;
};

// ChangeToFailed leaves the result hidden at first, and steps of 1.4 and 1.55 seconds lie on
// either side of the delay. With a time scale of 0 game time stands still, so the result can come
// on time there only if the wait is counted in real seconds. The last case checks that a result
// still due is dropped when the player has already gone home.
TEST_F(HubTest, FailedShowsTheResultOneAndAHalfRealSecondsLaterWhateverTheTimeScale) {
  struct Case {
    const char* name;
    float timeScale;
    double after;       // real seconds stepped after the change
    GameState leaveTo;  // a state entered before the result came, or None
    bool shown;
  };
  const Case cases[] = {
      {"frozen game time, too early", 0.0f, 1.4, GameState::None, false},
      {"frozen game time, on time", 0.0f, 1.55, GameState::None, true},
      {"normal time, on time", 1.0f, 1.55, GameState::None, true},
      {"left for home first", 1.0f, 1.55, GameState::Home, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before may have left the result up, and the check right after the change needs it
    // hidden.
    result->Hide();
    Enter(GameState::ShowRevive, GameState::Playing);
    engine::Time::SetTimeScale(c.timeScale);
    ASSERT_TRUE(machine->ChangeToFailed());
    EXPECT_FALSE(result->isShown());
    if (c.leaveTo != GameState::None) {
      // Enters Failed again by hand with the lock off, so that the change to home is accepted
      // while the result is still due.
      Enter(GameState::Failed);
      ASSERT_TRUE(machine->ChangeGameState(c.leaveTo));
    }
    host->StepSeconds(c.after);
    EXPECT_EQ(result->isShown(), c.shown);
    engine::Time::SetTimeScale(1.0f);
    // Lets a pending result run out before the next case. After the early case 1.4 + 1.0 seconds
    // have passed, so its result comes up here and is hidden at the start of the next round.
    host->StepSeconds(1.0);
  }
}

// The counter goes up when a result is shown, not when the state changes. Complete shows it at
// once, so the count is before + 1 straight away. A failure leaves it at before + 1 until the
// delayed result arrives, within the 1.6 seconds, and makes it before + 2.
TEST_F(HubTest, ResultsShownCountUpSongResult) {
  const int before = TrackCounter::GetCounter(SongEvent::song_result);
  Enter(GameState::Playing, GameState::ActionPhase);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Complete));
  EXPECT_TRUE(result->isShown());
  EXPECT_EQ(TrackCounter::GetCounter(SongEvent::song_result), before + 1);
  Enter(GameState::ShowRevive, GameState::Playing);
  ASSERT_TRUE(machine->ChangeToFailed());
  EXPECT_EQ(TrackCounter::GetCounter(SongEvent::song_result), before + 1);
  host->StepSeconds(1.6);
  EXPECT_EQ(TrackCounter::GetCounter(SongEvent::song_result), before + 2);
}

// In the tutorial song a pause click ends in Resume, with no pause screen and the HUD still up.
// When the audio output is gone the same song stays paused, since the player would otherwise go on
// without hearing it.
TEST_F(HubTest, PauseDuringTheTutorialSongResumesAtOnceUnlessTheAudioOutputWasLost) {
  struct Case {
    const char* name;
    bool tutorial;
    // Pauses the way a lost device does, with the device event followed by PauseGame, instead of
    // through the pause button.
    bool outputLost;
    GameState expected;
    bool pauseScreen;
  };
  const Case cases[] = {
      {"tutorial song", true, false, GameState::Resume, false},
      {"another song", false, false, GameState::Paused, true},
      {"tutorial song, headphones out", true, true, GameState::Paused, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongManager::isTutorial = c.tutorial;
    Enter(GameState::Playing, GameState::ActionPhase);
    // The case before may have left the pause screen up and the HUD away. Both are put back to how
    // a running song has them, and ten frames let that settle.
    hud->Show();
    hub->Pause()->Hide();
    host->Step(10);
    if (c.outputLost) {
      AudioDeviceManager::OnAudioDeviceChanged.Invoke();
      machine->PauseGame(false);
    } else {
      hub->OnPauseClick();
    }
    host->Step();
    EXPECT_EQ(machine->gameState, c.expected);
    EXPECT_EQ(hub->Pause()->window->IsOn(), c.pauseScreen);
    // Without a pause screen the run goes on with its HUD.
    EXPECT_EQ(hud->appeared, !c.pauseScreen);
  }
  // The flag is static and would turn the next test's song into the tutorial song.
  SongManager::isTutorial = false;
}

// Playing allows a pause until the song player starts to wait for the song's end. Complete and
// Home refuse it with no wait at all, which shows that the state and the wait are separate
// conditions.
TEST_F(HubTest, PauseIsRefusedWhileTheSongEndIsAwaitedAndOutsideItsStates) {
  struct Case {
    GameState state;
    bool waitingForEnd;
    bool paused;
  };
  const Case cases[] = {{GameState::Playing, false, true},
                        {GameState::Playing, true, false},
                        {GameState::Complete, false, false},
                        {GameState::Home, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.state));
    Enter(c.state, GameState::ActionPhase);
    SongPlayerWaiting(c.waitingForEnd);
    hub->OnPauseClick();
    EXPECT_EQ(machine->gameState == GameState::Paused, c.paused);
    // Lowered in each round, or Complete and Home would be tested with the wait still on and could
    // be refused for the wrong reason.
    SongPlayerWaiting(false);
  }
}

TEST_F(HubTest, TheKeyboardsPauseKeysPauseTheRun) {
  for (engine::KeyCode key : {engine::KeyCode::P, engine::KeyCode::Pause}) {
    // The first key leaves the machine paused. Without a fresh running state the second key's
    // check would pass even if that key did nothing.
    Enter(GameState::Playing, GameState::ActionPhase);
    host->PressKey(key);
    host->Step();
    EXPECT_EQ(machine->gameState, GameState::Paused);
  }
}

// In the action phase the back key depends on lastState: reached from Home it asks to quit,
// reached from the song list it does nothing here. While playing it pauses, except in the tutorial
// song, which stays in Playing. Showing the question must not request the quit yet, so that is
// checked in each case.
TEST_F(HubTest, BackKeyAsksToQuitOnlyInTheActionPhaseReachedFromHome) {
  struct Case {
    const char* name;
    GameState state, from;
    bool tutorialSong;
    bool confirmShown;
    GameState after;
  };
  const Case cases[] = {
      {"action phase from home", GameState::ActionPhase, GameState::Home, false, true, GameState::ActionPhase},
      {"action phase from the song list", GameState::ActionPhase, GameState::SelectSong, false, false,
       GameState::ActionPhase},
      {"playing", GameState::Playing, GameState::ActionPhase, false, false, GameState::Paused},
      {"playing the tutorial song", GameState::Playing, GameState::ActionPhase, true, false, GameState::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongManager::isTutorial = c.tutorialSong;
    Enter(c.state, c.from);
    host->PressKey(engine::KeyCode::Escape);
    host->Step(2);
    NoticePopup* confirm = manager->confirmPopup.Get();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->gameObject()->activeSelf(), c.confirmShown);
    if (c.confirmShown) {
      EXPECT_EQ(confirm->title->translationKey(), "confirm_title");
      EXPECT_EQ(confirm->message->translationKey(), "confirm_question");
      // The popup gets six frames to go away, or the next case would find it still active and take
      // it for its own.
      confirm->Hide();
      host->Step(6);
    }
    EXPECT_EQ(machine->gameState, c.after);
    EXPECT_FALSE(engine::Engine::Current().quitRequested());
  }
  SongManager::isTutorial = false;
}

// The number of results seen gates the menu: the first opens the songs button and the second the
// shop button. With 1 result songs is enabled and shop is not; with 2 both are.
TEST_F(HubTest, SongResultCountOpensTheSongsAndThenTheShopButton) {
  struct Case {
    int results;
    bool songs, shop;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results);
    // Written before home is entered, so that the menu finds the new count when it comes up.
    TrackCounter::SetCounter(SongEvent::song_result, c.results);
    Enter(GameState::Loading);
    ASSERT_TRUE(machine->ChangeGameState(GameState::Home));
    host->StepSeconds(0.2);
    EXPECT_EQ(MainMenuUI::IsButtonEnabled(menu->songButton.Get()), c.songs);
    EXPECT_EQ(MainMenuUI::IsButtonEnabled(menu->skinButton.Get()), c.shop);
    // Buttons the player has not earned are out of sight.
    EXPECT_EQ(menu->songButton->gameObject()->activeSelf(), c.songs);
    // Puts this round's menu away so that the next one shows it anew with its own count.
    menu->Hide(false);
  }
}

TEST_F(HubTest, TheHomeMenuAppearsOnHomeAndLeavesWhenTheRunStarts) {
  Enter(GameState::Loading);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Home));
  // The change itself does not show the menu. It comes during the steps that follow, so a caller
  // can't rely on it right after ChangeGameState.
  EXPECT_FALSE(menu->isVisible);
  host->StepSeconds(1.5);
  // Home moves on to the action phase by itself; the menu stays and the play guide shows.
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  EXPECT_TRUE(menu->isVisible);
  EXPECT_TRUE(menu->GetGuideUI()->IsShowing());
  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  host->StepSeconds(1.0);
  EXPECT_FALSE(menu->isVisible);
  EXPECT_FALSE(menu->GetGuideUI()->IsShowing());
  EXPECT_TRUE(hud->appeared);
}

TEST_F(HubTest, AButtonOfAScreenNotInThisVersionSaysSoAndLeavesTheStateAlone) {
  // Two results open both the songs and the shop button, so the notice can't come from a button
  // that is still locked.
  TrackCounter::SetCounter(SongEvent::song_result, 2);
  struct Case {
    const char* name;
    // Calls the handler directly, past the button and its click guard, which the tap test covers.
    std::function<void(MainMenuUI&)> click;
  };
  const Case cases[] = {{"songs", [](MainMenuUI& m) { m.OnSongsClick(); }},
                        {"shop", [](MainMenuUI& m) { m.OnShopClick(); }},
                        {"settings", [](MainMenuUI& m) { m.OnSettingsClick(); }},
                        {"theme", [](MainMenuUI& m) { m.OnThemeClick(); }},
                        {"tower", [](MainMenuUI& m) { m.OnBuildingClick(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(GameState::ActionPhase, GameState::Home);
    c.click(*menu);
    host->Step(2);
    EXPECT_EQ(machine->gameState, GameState::ActionPhase);
    NoticePopup* notice = manager->noticePopup.Get();
    ASSERT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(notice->message->translationKey(), MainMenuUI::kNotInVersionKey);
    // A notice left active would satisfy the next case's check without its click having done
    // anything.
    notice->Hide();
    host->Step(6);
  }
}

// Goes through a real tap rather than a handler call, so it fails if the button is not wired or
// the guard swallows the first tap. One result is enough to open the songs button, and the menu
// has to be visible before it can be hit.
TEST_F(HubTest, ATapOnAMenuButtonReachesItsHandlerThroughTheClickGuard) {
  TrackCounter::SetCounter(SongEvent::song_result, 1);
  Enter(GameState::Loading);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Home));
  host->StepSeconds(1.5);
  ASSERT_TRUE(menu->isVisible);
  // The path follows the object names in the menu's hierarchy, so renaming or moving one of these
  // objects breaks the tap.
  TapOn(menu->gameObject(), "LeftColumn/SongsSlot/Songs");
  host->Step(2);
  NoticePopup* notice = manager->noticePopup.Get();
  ASSERT_TRUE(notice->gameObject()->activeSelf());
  EXPECT_EQ(notice->message->translationKey(), MainMenuUI::kNotInVersionKey);
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
}

// The button needs one failed song on the counter and a song other than the tutorial's. The last
// case has the failure but plays the tutorial song, so the button stays away.
TEST_F(HubTest, TheExtraHeartsButtonWaitsForTheFirstFailedSong) {
  struct Case {
    int fails;
    bool tutorialSong;
    bool shown;
  };
  const Case cases[] = {{0, false, false}, {1, false, true}, {1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fails);
    TrackCounter::SetCounter(SongEvent::song_fail, c.fails);
    SongManager::isTutorial = c.tutorialSong;
    menu->Show();
    host->StepSeconds(1.0);
    EXPECT_EQ(menu->extraHeartsButton->isAppeared, c.shown);
    // A video that does not pay leaves the button where it was.
    menu->OnExtraHeartsClick();
    host->StepSeconds(0.5);
    EXPECT_EQ(menu->extraHeartsButton->isAppeared, c.shown);
    // The booster may be switched on by a video that pays, and none does here. This also holds in
    // the rounds where the handler is called while its button is not shown.
    EXPECT_FALSE(SettingManager::GetBool(SettingManager::SettingName::BoosterExtraHeartActive));
    menu->Hide(false);
  }
  SongManager::isTutorial = false;
}

// One action is running and one is waiting when the tower is opened. The running one has to end as
// finished and the waiting one has to go without being started, which the two counters tell apart.
TEST_F(HubTest, OpeningTheTowerFinishesTheRunningMenuActionAndDropsTheWaitingOnes) {
  QueueManager& queue = *QueueManager::MainQueue.value();
  Enter(GameState::Home);
  int rateStarted = 0, introStarted = 0;
  auto rate = std::make_shared<QueueAction>(
      0, QueueID::ShowRate, [&] { ++rateStarted; }, true);
  auto intro = std::make_shared<QueueAction>(
      1, QueueID::IntroduceSongs, [&] { ++introStarted; }, false);
  queue.AddAction(rate, false);
  queue.AddAction(intro, false);
  // Set by hand, as if the menu had queued the introduction itself. The click has to clear this
  // reference as well as the queue, or the menu would hold on to an action that can no longer run.
  menu->introduceSongs = intro;
  queue.StartFirstAction();
  ASSERT_TRUE(rate->isStarted);

  menu->OnBuildingClick();
  EXPECT_TRUE(queue.actions().empty());
  EXPECT_TRUE(rate->isFinished);
  // The waiting introduction never ran, and the menu forgot it: its next one is a new action.
  EXPECT_EQ(introStarted, 0);
  EXPECT_FALSE(menu->introduceSongs);
  // The queue takes and runs a later action at once.
  auto later = std::make_shared<QueueAction>(1, QueueID::IntroduceSongs, nullptr, false);
  queue.AddAction(later, false);
  queue.StartFirstAction();
  EXPECT_TRUE(later->isStarted);
  EXPECT_EQ(rateStarted, 1);
  // The main queue is shared, and the last action was started but never finished, so it is cleared
  // out before the next test.
  queue.ClearQueue();
}

// Waits the same 1.5 seconds after which the home menu is visible without a target, so a hidden
// menu here means it was held back and is not just late. The machine still moves on to the action
// phase, and the target is not used up on the way.
TEST_F(HubTest, NavigationTargetHoldsTheMenuAndStaysForALaterActionPhase) {
  CanvasMenuGameplay::SetNavigateToScreen(NavigationToScreen::ShopScreen);
  Enter(GameState::Loading);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Home));
  host->StepSeconds(1.5);
  EXPECT_FALSE(menu->isVisible);
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  EXPECT_EQ(CanvasMenuGameplay::navigationToScreen.value(), NavigationToScreen::ShopScreen);
  CanvasMenuGameplay::ResetNavigateToScreen();
}

// Enabling twice must build the event's HUD once. The normal HUD is deactivated and not destroyed,
// so disabling the event can bring the same object back and GameUI returns it again.
TEST_F(HubTest, EventGameplaySwitchesTheHudOnceAndBack) {
  int made = 0;
  LiveOpsEvent::Config config;
  // Counts its calls and returns the root object of a second HUD, which the hub is then expected
  // to carry under kEventGameplayUIName.
  config.gameplayUI = [&made](engine::GameObject* parent) -> engine::GameObject* {
    ++made;
    return GameplayHud::Build(parent).canvas->gameObject();
  };
  CanvasMenuGameplay::SetUpLiveOpsEvent(std::make_shared<LiveOpsEvent>("test", config));
  for (int i = 0; i < 2; ++i) CanvasMenuGameplay::SetEnableEventGameplay(true);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(CanvasMenuGameplay::IsEnableEventGamePlay());
  EXPECT_FALSE(hud->gameObject()->activeSelf());
  ASSERT_TRUE(hub->eventGameplayUI);
  EXPECT_EQ(hub->GameUI(), hub->eventGameplayUI.Get());
  EXPECT_EQ(hub->eventGameplayUI->gameObject()->name(), CanvasMenuGameplay::kEventGameplayUIName);
  CanvasMenuGameplay::SetEnableEventGameplay(false);
  EXPECT_TRUE(hud->gameObject()->activeSelf());
  EXPECT_EQ(hub->GameUI(), hud);
  CanvasMenuGameplay::SetEventExpired();
  EXPECT_FALSE(CanvasMenuGameplay::isEventActive.value());
}

// The run's screens sit beside the hub and ask it through hooks, which go with the hub.
TEST_F(HubTest, TheRunsScreensReachTheHubThroughItsHooksWhileItLives) {
  ASSERT_TRUE(TutorialManager::showGameplayUI.value() != nullptr);
  EXPECT_EQ(ResultScreen::NewHomeLayout(), CanvasMenuGameplay::NewHomeLayout.value());
  EXPECT_FALSE(ResultScreen::EventGameplay());
  ResultScreen::NavigateToSongList(true);
  EXPECT_EQ(CanvasMenuGameplay::navigationToScreen.value(), NavigationToScreen::SongScreen);
  // False takes the target back to None instead of leaving the song screen set, which also leaves
  // the static target clear for later tests.
  ResultScreen::NavigateToSongList(false);
  EXPECT_EQ(CanvasMenuGameplay::navigationToScreen.value(), NavigationToScreen::None);
  // After the step that completes the destruction the hooks must be null. A hook left set would
  // call into a hub that is gone.
  engine::GameObject::Destroy(hub->gameObject());
  host->Step();
  EXPECT_TRUE(TutorialManager::showGameplayUI.value() == nullptr);
  EXPECT_TRUE(ResultScreen::hooks->navigateToSongList == nullptr);
}

// A spotlight tap whose screen does not open (its state change refused) keeps the tutorial to
// show again; one that opens it passes the tutorial.
TEST_F(HubTest, ASpotlightTapPassesTheTutorialOnlyWhenItsScreenOpens) {
  TutorialUI* overlay = TutorialUI::Build(hub->gameObject());
  ASSERT_NE(overlay, nullptr);
  host->Step();
  struct Case {
    const char* name;
    bool opens;
  };
  // The refused case has to come first. A passed tutorial is remembered, so after the opened case
  // the first check could no longer tell a kept tutorial from a passed one.
  for (const Case c : {Case{"refused", false}, Case{"opened", true}}) {
    SCOPED_TRACE(c.name);
    Enter(GameState::ActionPhase, GameState::Home);
    // This callback runs on the click and hands no result back, so whether the screen opened has
    // to be judged from the state it leaves behind.
    menu->Spotlight(TutorialID::Songs, menu->songButton.Get(), MessagePosition::ScreenCenter, 0.7f, [&] {
      if (c.opens) machine->ChangeGameState(GameState::SelectSong);
    });
    host->Step();
    ASSERT_TRUE(TutorialUI::IsActive());
    overlay->OnTargetClick();
    host->Step();
    EXPECT_FALSE(TutorialUI::IsActive());
    EXPECT_EQ(TutorialUI::IsTutorialPassed(TutorialID::Songs), c.opens);
  }
}

// The import entry opens the device's picker when the setting asks for it; what is picked becomes a
// local song. Otherwise the in-game browser, which this version does not have, gives its notice.
TEST_F(HubTest, TheImportEntryImportsWhatTheDevicePickerGives) {
  platform::StandInFilePicker picker;
  engine::FilePickerService::SetBackend(&picker);
  const std::string music = std::string(DRAVONQUIL_SOURCE_DIR) + "/assets/";
  // Offers two existing files in one comma-separated list. The listener below keeps the last song
  // it is given, so the test asks for at least one import and not for a count.
  picker.settings().Set(
      "paths", music + "Music/FrereJacques_WexoCats.mid, " + music + "StreamingAssets/FrereJacques_WexoCats.mp3");
  SongRef imported;
  SongManager::onSongImported.Add([&](const SongRef& song) { imported = song; });
  SettingManager::SetBool(SettingManager::SettingName::NativeFileBrowser, true);
  hub->ShowFileBrowser();
  EXPECT_FALSE(imported) << "the picker answers on a later frame";
  host->Step(2);
  ASSERT_TRUE(imported);
  EXPECT_TRUE(imported->isLocal);

  // Cancelled: nothing is imported.
  imported = nullptr;
  picker.settings().Set("paths", "");
  hub->ShowFileBrowser();
  host->Step(2);
  EXPECT_FALSE(imported);
  // The service holds a plain pointer to a picker that lives on this test's stack, so it is
  // detached before the picker goes.
  engine::FilePickerService::SetBackend(nullptr);
}

}  // namespace
