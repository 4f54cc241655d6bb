/*
 * Checks how a run starts, loses lives, forgives misses and measures progress. RunRulesTest calls
 * the run's methods directly with hand-made notes, while RunStartTest builds the gameplay rig and
 * sends pointer events through the host. Results show up mostly as the state machine's state, so a
 * test has to bring the machine to the right state, and past its lock, before it acts. Life counts
 * come from the stored setting and reach the run through a reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableObject.h"
#include "track/LastNoteHitSignifier.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

namespace {

// The run rules over the real state machine and the track's song player.
class RunRulesTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    // The base goes first: the host and the machine used below come from it.
    TrackTest::SetUp();
    run = engine::GameObject::Create("Run")->AddComponent<GameplaySceneManager>();
    host->Step();
  }

  // Moves the machine through accepted changes, each after its lock.
  void Go(GameState s) {
    host->AdvanceRealTime(0.5);
    host->Step();
    ASSERT_TRUE(machine->ChangeGameState(s)) << ToText(s);
  }
  void Play() {
    Enter(GameState::ActionPhase);
    Go(GameState::Playing);
  }
  // The index follows from the time, so 5000 ms gives index 50. A last note is marked by an extra
  // component on its object, not by a field in its data.
  EatableObject* Note(double ms, bool last = false) {
    auto* go = engine::GameObject::Create("Note");
    auto* e = go->AddComponent<EatableObject>();
    e->noteData.timeSinceMidiPlayed = ms;
    e->noteData.index = static_cast<int>(ms / 100);
    if (last) go->AddComponent<LastNoteHitSignifier>();
    return e;
  }
  void Miss(double ms, bool last = false) { run->ObjectHitFloor(*Note(ms, last)); }
  void Lives(int n) {
    // Store first, then reset: the reset copies the stored count into the run, so the other order
    // would leave the old number in play.
    SettingManager::SetInt(SettingName::LifeCount, n);
    run->ResetGame();
  }
  void WaitReal(double s) {
    host->AdvanceRealTime(s);
    host->Step();
  }

  GameplaySceneManager* run = nullptr;
};

TEST_F(RunRulesTest, OneLifeTheFirstCountedMissOpensTheRevive) {
  Play();
  Miss(1000);
  // The default single life drops to 0, and with none left the run goes straight to the revive,
  // skipping Missed.
  EXPECT_EQ(machine->gameState, GameState::ShowRevive);
  EXPECT_EQ(run->currentLifes, 0);
}

TEST_F(RunRulesTest, ThreeLivesGoMissedThenContinueTwiceThenRevive) {
  Lives(3);
  Play();
  for (int miss = 0; miss < 2; ++miss) {
    // Each miss is later than the one before, so the rule that forgives replayed notes does not
    // apply. Lives go 3 to 2, then 2 to 1.
    Miss(1000.0 + 1000 * miss);
    EXPECT_EQ(machine->gameState, GameState::Missed);
    EXPECT_EQ(run->currentLifes, 2 - miss);
    // At 1.9 seconds Missed still holds; the next wait makes 2.1 and the machine has moved to
    // Continue by itself. The two checks pin the delay between those times.
    WaitReal(1.9);
    EXPECT_EQ(machine->gameState, GameState::Missed);
    WaitReal(0.2);
    EXPECT_EQ(machine->gameState, GameState::Continue);
    Go(GameState::Playing);
  }
  Miss(5000);
  EXPECT_EQ(machine->gameState, GameState::ShowRevive);
  EXPECT_EQ(run->currentLifes, 0);
}

TEST_F(RunRulesTest, TutorialAndEventGameplayTakeNoLife) {
  SongManager::isTutorial = true;
  Play();
  Miss(1000);
  EXPECT_EQ(machine->gameState, GameState::Missed);
  EXPECT_EQ(run->currentLifes, 1);
  // The flag is static and would carry into the second half, which is about event gameplay alone.
  SongManager::isTutorial = false;

  Enter(GameState::Home);
  Lives(3);
  GameplaySceneManager::SetEventGameplay(true);
  Play();
  Miss(1000);
  // An event run opens the revive on its first miss with all 3 lives left, where an ordinary run
  // with 3 lives would go to Missed.
  EXPECT_EQ(machine->gameState, GameState::ShowRevive);
  EXPECT_EQ(run->currentLifes, 3);
}

// A life may go only together with an accepted state change, so the count and the state cannot
// drift apart.
TEST_F(RunRulesTest, ARefusedChangeCostsNoLife) {
  Lives(3);
  Enter(GameState::ActionPhase);
  Miss(1000);  // ActionPhase cannot go to Missed
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  EXPECT_EQ(run->currentLifes, 3);
}

TEST_F(RunRulesTest, AfterACountedMissFloorHitsAreFreeUntilTheNextChangeOrFiveSeconds) {
  Lives(3);
  Play();
  Miss(1000);
  // This note lands inside the window opened by the first miss, so lives go from 3 to 2 and not on
  // to 1.
  Miss(1500);
  EXPECT_EQ(run->currentLifes, 2);
  WaitReal(2.1);  // Continue clears the window
  ASSERT_EQ(machine->gameState, GameState::Continue);
  EXPECT_FALSE(run->ignoreNoteHit);

  // ShowRevive stays, so only the five seconds end the window there.
  Go(GameState::Playing);
  // With a single life left the next miss leads to ShowRevive, which does not move on by itself as
  // Missed does.
  Lives(1);
  Miss(3000);
  ASSERT_EQ(machine->gameState, GameState::ShowRevive);
  // 4.9 seconds leaves the window open, and 0.2 more makes 5.1, just past its end.
  WaitReal(4.9);
  EXPECT_TRUE(run->ignoreNoteHit);
  WaitReal(0.2);
  EXPECT_FALSE(run->ignoreNoteHit);
}

TEST_F(RunRulesTest, ReplayedNotesBeforeTheLastMissAreForgivenButNeverTheLastNote) {
  run->lastMissedMidiTimeDouble = 5000;
  // With no invincible time set, a note must lie strictly before the last miss to be forgiven:
  // 3000 does, 5000 itself does not.
  EXPECT_TRUE(run->CheckInvincible(*Note(3000)));
  EXPECT_FALSE(run->CheckInvincible(*Note(5000)));
  EXPECT_FALSE(run->CheckInvincible(*Note(3000, true)));
  struct Case {
    float invincible;
    double ms;
    bool forgiven;
  };
  // The setting is in seconds after the last miss. 9.9 gives 5000 + 9900 = 14900 ms, so 14899 is
  // forgiven and 14901 is not; 0.5 reaches 5500. At 10.0 the limit is gone, since even 100000 is
  // forgiven.
  for (const Case& c :
       {Case{10.0f, 100000, true}, Case{9.9f, 14899, true}, Case{9.9f, 14901, false}, Case{0.5f, 5000, true}}) {
    SettingManager::SetFloat(SettingName::InvincibleTime, c.invincible);
    EXPECT_EQ(run->CheckInvincible(*Note(c.ms)), c.forgiven) << c.invincible << " at " << c.ms;
  }
  SettingManager::SetFloat(SettingName::InvincibleTime, 10.0f);
  // The last note counts even when the setting forgives everything else.
  EXPECT_FALSE(run->CheckInvincible(*Note(100000, true)));
}

TEST_F(RunRulesTest, ProgressFollowsTheLastEatenNote) {
  std::vector<NoteData> notes(10);
  for (int i = 0; i < 10; ++i) {
    notes[i].index = i;
    notes[i].timeSinceMidiPlayed = 20000.0 * i;
    notes[i].durationMilliseconds = 0;
  }
  notes[9].timeSinceMidiPlayed = 180000;
  // Progress uses the end of the note: 44900 + 100 = 45000, which is 25 percent of the 180000 at
  // which the chart ends.
  notes[2].timeSinceMidiPlayed = 44900;
  notes[2].durationMilliseconds = 100;
  run->OnLoadingMidiCompleted(notes);
  run->UpdateLastEatenNote(notes[2]);
  EXPECT_EQ(run->songProgress, 25);
  // Note 1 ends at 20000, about 11 percent, but an earlier note must not pull progress back.
  run->UpdateLastEatenNote(notes[1]);
  EXPECT_EQ(run->songProgress, 25);
  run->UpdateLastEatenNote(notes[9]);
  EXPECT_EQ(run->songProgress, 100);
}

TEST_F(RunRulesTest, AnEmptyChartIsTakenWithoutFault) {
  run->OnLoadingMidiCompleted({});
  EXPECT_FALSE(run->isMidiLoaded);
  NoteData n;
  // An index beyond the empty chart. With no length to measure against, only the range 0 to 100 is
  // promised.
  n.index = 3;
  n.timeSinceMidiPlayed = 1000;
  run->UpdateLastEatenNote(n);
  EXPECT_GE(run->songProgress, 0);
  EXPECT_LE(run->songProgress, 100);
}

TEST_F(RunRulesTest, ARefusedStartLetsTheNextTouchTryAgain) {
  ASSERT_TRUE(LoadAudio(MakeSong("s", 5)));
  SongManager::isReady = true;
  Enter(GameState::ActionPhase);
  // Locked by hand so that the machine refuses the start. The run must then leave isPlaying off,
  // or the second call would find a run that seems to be going already.
  machine->stateLocked = true;
  run->EnableCheckingInput();
  run->isLeftActive = run->isRightActive = true;
  run->CheckForStartGame();
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  EXPECT_FALSE(run->isPlaying);
  machine->stateLocked = false;
  run->CheckForStartGame();
  EXPECT_EQ(machine->gameState, GameState::Playing);
  EXPECT_TRUE(run->isPlaying);
}

TEST_F(RunRulesTest, OneHalfDoesNotStartTheRun) {
  ASSERT_TRUE(LoadAudio(MakeSong("s", 5)));
  SongManager::isReady = true;
  Enter(GameState::ActionPhase);
  WaitReal(0.6);  // input checking comes on half a second after ActionPhase
  ASSERT_TRUE(run->readyForPlaying);
  // The left flag alone is not enough; the start waits for both halves to be held.
  run->isLeftActive = true;
  run->CheckForStartGame();
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  run->isRightActive = true;
  run->CheckForStartGame();
  EXPECT_EQ(machine->gameState, GameState::Playing);
}

}  // namespace

namespace {

// The whole gameplay scene's run part over the track, steered through the pointer path.
class RunStartTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    gameplay = GameplayRig::Build();
    // The rig gets a frame before the song is loaded, and isReady is set by hand only once the
    // audio is in.
    host->Step();
    ASSERT_TRUE(LoadAudio(MakeSong("s", 5)));
    SongManager::isReady = true;
  }
  GameplayRig gameplay;
};

TEST_F(RunStartTest, FingersHeldFromBeforeCheckingStartNothingUntilTheyMove) {
  Enter(GameState::ActionPhase);
  // One finger on each half, both down before input checking comes on. Holding them is not enough,
  // even after readyForPlaying turns true.
  host->PointerDown(0, {270, 500});
  host->PointerDown(1, {810, 500});
  host->Step();
  host->AdvanceRealTime(0.6);
  host->Step();
  ASSERT_TRUE(gameplay.manager->readyForPlaying);
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  // Moving one finger by 10 pixels starts the run; the other finger, still resting, counts for its
  // own half.
  host->PointerMove(0, {280, 500});
  host->Step();
  EXPECT_EQ(machine->gameState, GameState::Playing);
  EXPECT_TRUE(gameplay.manager->isPlaying);
}

TEST_F(RunStartTest, TwoFingersOnOneHalfDoNotStartTheRun) {
  Enter(GameState::ActionPhase);
  host->AdvanceRealTime(0.6);
  host->Step();
  host->PointerDown(0, {270, 500});
  // Both x values, 270 and 200, are on the left half, so the number of fingers does not matter.
  // The third one at 810 supplies the right half.
  host->PointerDown(1, {200, 900});
  host->Step();
  EXPECT_EQ(machine->gameState, GameState::ActionPhase);
  host->PointerDown(2, {810, 500});
  host->Step();
  EXPECT_EQ(machine->gameState, GameState::Playing);
}

}  // namespace
