/*
 * Drives a lone StatesManager, created without the start-up scenes, through accepted and refused
 * changes. A request is checked against the state map and a temporary lock; an accepted one
 * updates gameState and lastState and is announced to listeners, and some states then move on by
 * themselves after a delay. The tests place the machine in a starting state, ask for a change,
 * step time to just before and just after a limit, and compare state, log and announcements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "run/GameplaySceneManager.h"
#include "services/IronSourceAdapter.h"
#include "shell/DeepLinkManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

class StatesManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* go = engine::GameObject::Create("States");
    machine = go->AddComponent<StatesManager>();
    // Keeps each announced state in order, so a test can tell a silent refusal from a change that
    // listeners heard about.
    StatesManager::OnGameStateChanged.Add([this](GameState s) { announced.push_back(s); });
  }
  // Puts the machine in a state without going through the map, as a run in progress would be.
  void Enter(GameState s) {
    // Plain writes announce nothing and leave lastState as it was. The lock is cleared too, or one
    // left by an earlier change could refuse the request under test.
    machine->gameState = s;
    machine->stateLocked = false;
  }
  StatesManager* machine = nullptr;
  std::vector<GameState> announced;
};

TEST_F(StatesManagerTest, MapDecidesWhichChangesAreAccepted) {
  struct Case {
    GameState from, to;
    bool accepted;
  };
  // Pairs that look alike differ by direction or row: Playing may go to Missed but Missed may not
  // go back, and All is no valid target from Home.
  const Case cases[] = {
      {GameState::ActionPhase, GameState::Playing, true}, {GameState::SelectSong, GameState::Playing, false},
      {GameState::Playing, GameState::Missed, true},      {GameState::Missed, GameState::Playing, false},
      {GameState::Download, GameState::Loading, true},    {GameState::Loading, GameState::ActionPhase, false},
      {GameState::Complete, GameState::NextSong, true},   {GameState::Home, GameState::All, false},
      {GameState::Shop, GameState::SelectSkin, true},     {GameState::Theme, GameState::Shop, false},
  };
  for (const auto& c : cases) {
    Enter(c.from);
    // Emptied for each pair, so the size below is 1 for an accepted change and 0 for a refused
    // one.
    announced.clear();
    EXPECT_EQ(machine->ChangeGameState(c.to), c.accepted) << ToText(c.from) << " -> " << ToText(c.to);
    EXPECT_EQ(machine->gameState, c.accepted ? c.to : c.from);
    EXPECT_EQ(announced.size(), c.accepted ? 1u : 0u);
  }
}

TEST_F(StatesManagerTest, ChangeToTheCurrentStateIsRefusedWithTheMapLine) {
  Enter(GameState::ActionPhase);
  EXPECT_FALSE(machine->ChangeGameState(GameState::ActionPhase));
  // A request for the current state has no special case in the message: it is reported as an
  // ordinary refusal by the map.
  EXPECT_TRUE(host->log().Contains("Cannot change state from ActionPhase to ActionPhase according to State Map."));
  EXPECT_TRUE(announced.empty());
  // Every row of the map leaves its own state out.
  for (const auto& [from, targets] : StatesManager::StatesMapFromKeyToValue()) {
    EXPECT_EQ(std::count(targets.begin(), targets.end(), from), 0) << ToText(from);
  }
}

TEST_F(StatesManagerTest, HomeLocksForPointFourSecondsExceptNewSongs) {
  Enter(GameState::Loading);
  ASSERT_TRUE(machine->ChangeToHome(false));
  // At 0.2 s the lock of 0.4 s still holds. The log line shows that the shop was refused by the
  // lock and not by the map, while NewSongs gets through at the same moment.
  host->StepSeconds(0.2);
  EXPECT_FALSE(machine->ChangeToShop());
  EXPECT_TRUE(host->log().Contains("State Locked. Cannot change state from Home"));
  EXPECT_TRUE(machine->ChangeToNewSongs());
  EXPECT_EQ(machine->gameState, GameState::NewSongs);
}

TEST_F(StatesManagerTest, HomeStepMovesOnToActionPhaseHalfASecondLater) {
  Enter(GameState::Loading);
  ASSERT_TRUE(machine->ChangeToHome(false));
  // The step is due at 0.5 s: after 0.45 s the machine is still in Home, and after 0.55 s in total
  // it has moved on.
  host->StepSeconds(0.45);
  EXPECT_EQ(machine->gameState, GameState::Home);
  host->StepSeconds(0.1);
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  EXPECT_EQ(machine->lastState, GameState::Home);
}

TEST_F(StatesManagerTest, PendingDeepLinkIsServedInsteadOfActionPhase) {
  std::vector<DeeplinkScreen> served;
  DeepLinkManager::onDeepLinkNavigate.Add([&](DeeplinkScreen s) { served.push_back(s); });
  // Set before Home is entered, because the delayed Home step is what looks for a pending screen.
  DeepLinkManager::PendingNavigation = DeeplinkScreen::Song_list;
  Enter(GameState::Loading);
  ASSERT_TRUE(machine->ChangeToHome(false));
  // Twice the half second after which ActionPhase would otherwise come, so staying in Home is the
  // result and not just an early reading.
  host->StepSeconds(1.0);
  EXPECT_EQ(machine->gameState, GameState::Home);
  EXPECT_EQ(served, std::vector<DeeplinkScreen>{DeeplinkScreen::Song_list});
  // Serving the link clears it, so a later visit to Home does not navigate again.
  EXPECT_EQ(DeepLinkManager::PendingNavigation, DeeplinkScreen::None);
}

TEST_F(StatesManagerTest, MissedMovesOnByRemainingLivesOnRealTime) {
  struct Case {
    int lives;
    GameState next;
  };
  // One life left leads to Continue, none left to ShowRevive.
  for (const Case& c : {Case{1, GameState::Continue}, Case{0, GameState::ShowRevive}}) {
    auto* run = engine::GameObject::Create("Run")->AddComponent<GameplaySceneManager>();
    host->Step();  // the first frame fills the lives from the settings
    // Written after that frame, since an earlier value would be replaced by the one from the
    // settings.
    run->currentLifes = c.lives;
    Enter(GameState::Playing);
    engine::Time::SetTimeScale(0);  // the wait is real time: a frozen game still moves on
    ASSERT_TRUE(machine->ChangeToMissed());
    EXPECT_TRUE(machine->isGamePaused);
    // The wait lies between 1.9 s and 2.1 s, checked on both sides. With the time scale at 0, a
    // wait on game time would never end.
    host->StepSeconds(1.9);
    EXPECT_EQ(machine->gameState, GameState::Missed);
    host->StepSeconds(0.2);
    EXPECT_EQ(machine->gameState, c.next) << c.lives;
    // Both passes share the same machine and clock, so the scale is put back and the run is
    // destroyed, with a frame for that to take effect, before the next case builds its own.
    engine::Time::SetTimeScale(1);
    engine::GameObject::Destroy(run->gameObject());
    host->Step();
  }
}

TEST_F(StatesManagerTest, FocusLostWhilePlayingFreezesAndResumesIntoPaused) {
  int lost = 0, resumedSuspended = 0, resumedOther = 0;
  StatesManager::OnApplicationLoseFocusDuringPlaying.Add([&] { ++lost; });
  StatesManager::OnApplicationResumeFocusAfterSuspended.Add([&] { ++resumedSuspended; });
  StatesManager::OnApplicationResumeFocusAfterNotSuspended.Add([&] { ++resumedOther; });
  Enter(GameState::Playing);
  host->SetFocus(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(lost, 1);
  host->SetFocus(true);
  // Focus is back, but play stays frozen at 0.05 s and is released by 0.15 s. The delay has to run
  // on real time, as the time scale is 0 until it ends.
  host->StepSeconds(0.05);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  host->StepSeconds(0.1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(machine->gameState, GameState::Paused);
  EXPECT_TRUE(machine->isGamePaused);
  // Exactly one of the two resume events is raised: this one because the loss of focus had frozen
  // a run, the other when nothing was frozen.
  EXPECT_EQ(resumedSuspended, 1);
  EXPECT_EQ(resumedOther, 0);
}

TEST_F(StatesManagerTest, FocusLostOutsidePlayOnlyReportsTheReturn) {
  int lost = 0, resumedOther = 0;
  StatesManager::OnApplicationLoseFocusDuringPlaying.Add([&] { ++lost; });
  StatesManager::OnApplicationResumeFocusAfterNotSuspended.Add([&] { ++resumedOther; });
  Enter(GameState::ActionPhase);
  host->SetFocus(false);
  host->SetFocus(true);
  // Well past the short resume delay, so a late freeze or state change would show up here.
  host->StepSeconds(0.5);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(resumedOther, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
}

TEST_F(StatesManagerTest, ListenersSeeOldStateBeforeAndNewStateAfter) {
  GameState seenBefore = GameState::None, seenAfter = GameState::None, seenLast = GameState::None;
  // This event is raised before gameState is written, so its listeners can still read the state
  // being left. OnGameStateChanged comes after both gameState and lastState are updated.
  StatesManager::OnGameStateChangedHandleExtraHeart.Add([&](GameState, GameState) { seenBefore = machine->gameState; });
  StatesManager::OnGameStateChanged.Add([&](GameState) {
    seenAfter = machine->gameState;
    seenLast = machine->lastState;
  });
  Enter(GameState::ActionPhase);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  EXPECT_EQ(seenBefore, GameState::ActionPhase);
  EXPECT_EQ(seenAfter, GameState::Playing);
  EXPECT_EQ(seenLast, GameState::ActionPhase);
}

TEST_F(StatesManagerTest, NestedChangeFinishesBeforeLaterListeners) {
  std::vector<std::string> order;
  // Drops the fixture's recorder and any other earlier subscriber, leaving just the two listeners
  // whose order is compared.
  StatesManager::OnGameStateChanged.Clear();
  StatesManager::OnGameStateChanged.Add([&](GameState s) {
    order.push_back("first:" + ToText(s));
    // The inner change runs to its end inside this call: both listeners hear Missed, and only then
    // does the outer round go on and hand Playing to the second. The last value the second
    // listener gets is therefore no longer the machine's current state.
    if (s == GameState::Playing) machine->ChangeGameState(GameState::Missed);
  });
  StatesManager::OnGameStateChanged.Add([&](GameState s) { order.push_back("second:" + ToText(s)); });
  Enter(GameState::ActionPhase);
  machine->ChangeGameState(GameState::Playing);
  EXPECT_EQ(order, (std::vector<std::string>{"first:Playing", "first:Missed", "second:Missed", "second:Playing"}));
}

TEST_F(StatesManagerTest, RefusedPauseIsNotReportedAsAccepted) {
  Enter(GameState::SelectSong);
  // The result tells whether the state changed, not whether the run was frozen: SelectSong has no
  // way to Paused, yet the forced pause sets isGamePaused.
  EXPECT_FALSE(machine->PauseGame(true));
  EXPECT_TRUE(machine->isGamePaused);  // forced pauses still freeze the run
  EXPECT_EQ(machine->gameState, GameState::SelectSong);
  Enter(GameState::SelectSong);
  // Cleared because the first half left it true, which would make the last check pass without
  // ChangeToShowRevive doing anything.
  machine->isGamePaused = false;
  EXPECT_FALSE(machine->ChangeToShowRevive());
  EXPECT_TRUE(machine->isGamePaused);
}

TEST_F(StatesManagerTest, OneUnlockTimerSoAnEarlierChangeCannotCutTheHomeLock) {
  Enter(GameState::ActionPhase);
  ASSERT_TRUE(machine->ChangeToSettings());
  host->StepSeconds(0.3);
  // Settings is entered at 0 s and Home at 0.3 s, so the check falls at 0.45 s. A separate timer
  // left from Settings would have unlocked at 0.4 s; Home's own lock runs until 0.7 s.
  ASSERT_TRUE(machine->ChangeToHome(false));
  host->StepSeconds(0.15);  // past the first change's 0.4 s, inside Home's
  EXPECT_FALSE(machine->ChangeToShop());
  EXPECT_TRUE(host->log().Contains("State Locked. Cannot change state from Home"));
}

TEST_F(StatesManagerTest, SongEndCompletesAndPassesTheTutorial) {
  SongManager::isTutorial = true;
  Enter(GameState::Playing);
  // The machine is reached only through the song player's event. The tutorial flag has to be set
  // before it, since it decides whether TutorialPassed is written.
  SongPlayer::OnSongEnd.Invoke();
  EXPECT_EQ(machine->gameState, GameState::Complete);
  EXPECT_TRUE(SettingManager::GetBool(SettingManager::SettingName::TutorialPassed));
  EXPECT_TRUE(IronSourceAdapter::remainingAdUnitsStarted());
}

TEST_F(StatesManagerTest, StartPlayingRunsItsCallbackOnlyWhenAccepted) {
  int ran = 0;
  Enter(GameState::SelectSong);
  // The map has no step from SelectSong to Playing, so the callback is dropped and not kept for
  // the later, accepted call.
  machine->StartPlaying([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  Enter(GameState::ActionPhase);
  machine->isGamePaused = true;
  machine->StartPlaying([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  // An accepted start also lifts a pause that was still set.
  EXPECT_FALSE(machine->isGamePaused);
}

TEST_F(StatesManagerTest, FailedClearsTheExtraHeartBoosterOutsideEventGameplay) {
  SettingManager::SetBool(SettingManager::SettingName::BoosterExtraHeartActive, true);
  // ShowRevive is a state from which Failed is accepted; the booster is switched off as part of
  // that change.
  Enter(GameState::ShowRevive);
  ASSERT_TRUE(machine->ChangeToFailed());
  EXPECT_FALSE(SettingManager::GetBool(SettingManager::SettingName::BoosterExtraHeartActive));
}

}  // namespace
