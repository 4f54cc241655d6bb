/*
 * Checks that the parts of a run work together: the track, the cats, the rules, the score, the
 * sounds and the event counts. A fixture builds the track first and then the run over it. Most
 * tests enter a state or hand a collider to a cat, and then read the effect in another part, such
 * as a rewind, a sent event or a basket that dips. Several flags and events are static and shared
 * by the whole program, so loops compare against counts taken beforehand and the teardown clears
 * the mode flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatCharacter.h"
#include "run/CatMovement.h"
#include "run/CharacterAnimation.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "services/AnalyticsManager.h"
#include "services/TrackCounter.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "support/WorkerWait.h"
#include "track/BonusCoinPatterns.h"
#include "track/EatableGenerator2.h"
#include "track/EatableObject.h"
#include "track/ImpactAudio.h"
#include "track/LongNote.h"
#include "track/LongNotePool.h"
#include "track/NoodlesShowBehavior.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

namespace {

// The whole gameplay scene: the track, the run with its cats, and the game's wiring between them.
class RunWiringTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    // Stored before the tuning reads its settings on the next line; set later, the old delay would
    // still hold.
    SettingManager::SetFloat(SettingName::StartDelay, 0.0f);
    rig.tuning->ReadGameplaySettings();
    run = GameplayRig::Build();
    scores = engine::GameObject::Create("Scores")->AddComponent<ScoresManager>();
    host->Step();
  }
  // Endless, tutorial and event modes are static and would carry over into the next test, where
  // they change the lives and the outcome of a miss.
  void TearDown() override {
    SongManager::SetEndlessMode(false);
    SongManager::isTutorial = false;
    GameplaySceneManager::SetEventGameplay(false);
    TrackTest::TearDown();
  }
  GameplaySceneManager& rules() { return *run.manager.Get(); }
  CatCharacter& leftCat() { return *run.leftCat.Get(); }
  // Makes a bare note to pass to the rules as missed. The index is derived from the time, so 1000
  // ms gives note 10. The object stays in the scene; nothing here destroys it.
  EatableObject* MissedNote(double ms) {
    auto* e = engine::GameObject::Create("Note")->AddComponent<EatableObject>();
    e->noteData.timeSinceMidiPlayed = ms;
    e->noteData.index = static_cast<int>(ms / 100);
    return e;
  }
  // This counter is kept apart from the analytics counts, so a test of song_fail has to look at
  // both.
  static int Fails() { return TrackCounter::GetCounter(SongEvent::song_fail); }

  GameplayRig run;
  ScoresManager* scores = nullptr;
};

// A miss during a long note must go back to before the note begins, or the player would resume in
// the middle of it. The rewind is as long as the note: 12.0 - 2.5 = 9.5 s, half a second before
// its start at 10 s.
TEST_F(RunWiringTest, MissWhileACatEatsALongNoteRewindsPastTheStartOfTheNote) {
  std::vector<std::pair<float, float>> rewinds;
  SongPlayer::OnRewindStarted.Add([&](float d, float to) { rewinds.push_back({d, to}); });
  ASSERT_TRUE(LoadAudio(MakeSong("a", 30.0, 2000)));
  StartRun();
  // Waits until the source really plays, since the skip below is meant to move a running song.
  ASSERT_TRUE(host->StepUntil([&] { return rig.player->source()->isPlaying(); }, 30));
  rig.player->SkipTo(12.0f);
  NoteData note;
  note.index = 40;
  note.noteLabel = "C8";
  note.timeSinceMidiPlayed = 10000.0;
  note.durationMilliseconds = 2500.0;
  note.isLong = true;
  EatableObject* longNote = rig.longPool->Get({-2.5f, -2.0f, 0.0f}, note);
  ASSERT_NE(longNote, nullptr);
  // The collider is handed over directly, so the cat starts eating without the note having to fall
  // to it.
  leftCat().catCollision->OnTriggerEnter2D(longNote->GetComponent<engine::BoxCollider2D>());
  ASSERT_EQ(rules().GetLeftCatEatingNoteDurationMS(), 2500.0);
  // The rules and the player each report the duration, so the value is checked on both sides.
  EXPECT_FLOAT_EQ(SongPlayer::eatingLongNoteDurationMS(), 2500.0f);
  Enter(GameState::Missed);
  // Continuing after the miss is what leads to the rewind, and exactly one may be announced.
  Enter(GameState::Continue);
  ASSERT_EQ(rewinds.size(), 1u);
  EXPECT_NEAR(rewinds[0].first, 2.5f, 1e-3f);
  EXPECT_NEAR(rewinds[0].second, 9.5f, 1e-3f);
  // The rewind is in seconds and the note's time in milliseconds: 9500 against 10000.
  EXPECT_LT(rewinds[0].second * 1000.0f, note.timeSinceMidiPlayed);
}

// The fail event and the state after a miss don't always go together: in the tutorial the event is
// sent while the run merely goes to Missed.
TEST_F(RunWiringTest, SongFailIsSentWhenTheRunIsLostOrInTheTutorialOnly) {
  struct Case {
    const char* name;
    int lives;
    bool tutorial, event;
    int fails;
    GameState after;
  };
  // Read the lives with the flags: three lives normally survive a miss, but in event gameplay one
  // miss ends the run in spite of them.
  const Case cases[] = {
      {"last life", 1, false, false, 1, GameState::ShowRevive},
      {"lives left", 3, false, false, 0, GameState::Missed},
      {"tutorial", 3, true, false, 1, GameState::Missed},
      {"event gameplay", 3, false, true, 1, GameState::ShowRevive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongManager::isTutorial = c.tutorial;
    GameplaySceneManager::SetEventGameplay(c.event);
    SettingManager::SetInt(SettingName::LifeCount, c.lives);
    // Storing the setting doesn't change the lives of the current run; this takes the new count
    // over.
    rules().ResetTotalLife();
    // The previous case left the machine in Missed or ShowRevive, so it goes by way of Home into a
    // new run.
    Enter(GameState::Home);
    Enter(GameState::Playing);
    const int before = Fails();
    // Looked up with count first, because at throws for an event that has not been sent yet, as in
    // the first case.
    const int sent =
        AnalyticsManager::sentCounts().count("song_fail") ? AnalyticsManager::sentCounts().at("song_fail") : 0;
    rules().ObjectHitFloor(*MissedNote(1000.0));
    EXPECT_EQ(machine->gameState, c.after);
    // The counters run on through the loop, so the difference is compared and not the total.
    EXPECT_EQ(Fails() - before, c.fails);
    const int now =
        AnalyticsManager::sentCounts().count("song_fail") ? AnalyticsManager::sentCounts().at("song_fail") : 0;
    EXPECT_EQ(now - sent, c.fails);
  }
}

// The endless switch can be set from either side: through the setting, as read back from
// SongManager, or through SongManager, as read back from the setting.
TEST_F(RunWiringTest, EndlessRunHasOneLifeWhateverTheStoredCountAndOneSwitchForBoth) {
  SettingManager::SetInt(SettingName::LifeCount, 3);
  SettingManager::SetBool(SettingName::TutorialPassed, true);
  rules().StartLife();
  EXPECT_EQ(rules().currentLifes, 3);
  SettingManager::SetBool(SettingName::IsEndless, true);
  EXPECT_TRUE(SongManager::IsEndlessMode());
  rules().StartLife();
  EXPECT_EQ(rules().currentLifes, 1);
  // Emptied first, so that the one life afterwards can only come from the reset.
  rules().currentLifes = 0;
  rules().ResetGame();
  EXPECT_EQ(rules().currentLifes, 1);
  // The stored count is the tester's and survives endless mode.
  EXPECT_EQ(SettingManager::GetInt(SettingName::LifeCount), 3);
  SongManager::SetEndlessMode(false);
  EXPECT_FALSE(SettingManager::GetBool(SettingName::IsEndless));
  // With endless mode off, the next reset goes back to the stored three lives.
  rules().ResetGame();
  EXPECT_EQ(rules().currentLifes, 3);
}

TEST_F(RunWiringTest, CountedOrForgivenEveryMissPlaysTheImpact) {
  engine::AudioSource& impact = *rig.impact->impactAudioSource.Get();
  // A source without a clip has nothing to play, so this tells a missing sound from one that was
  // not started.
  ASSERT_NE(impact.clip(), nullptr);
  Enter(GameState::Playing);
  // Ten seconds of invincibility make the miss below a forgiven one: the state stays Playing, yet
  // the impact must be heard.
  SettingManager::SetFloat(SettingName::InvincibleTime, 10.0f);
  rules().ObjectHitFloor(*MissedNote(1000.0));
  EXPECT_TRUE(impact.isPlaying());
  EXPECT_EQ(machine->gameState, GameState::Playing);
}

// Three cases: the tutorial pattern has 12 coins, a later run has 18 or 10, and with coins
// switched off there is no pattern.
TEST_F(RunWiringTest, RunGivesTheTrackItsCoinPatternTutorialFirst) {
  struct Case {
    bool tutorialPassed, active;
    std::vector<int> coins;  // the possible counts; none when empty
  };
  const Case cases[] = {{false, true, {12}}, {true, true, {18, 10}}, {true, false, {}}};
  ASSERT_TRUE(LoadAudio(MakeSong("a", 12.0, 2000)));
  for (const Case& c : cases) {
    // Packs both flags into one number for the trace: the cases show as 2, 3 and 1.
    SCOPED_TRACE(c.tutorialPassed + 2 * c.active);
    SettingManager::SetBool(SettingName::TutorialPassed, c.tutorialPassed);
    BonusCoinRewardManager::IS_BONUS_COIN_ACTIVE = c.active;
    // The chart is loaded again for each case so that every run starts from its beginning; the
    // audio is the same and is loaded once.
    ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs(testsupport::EvenNotes(1000, 3000, 500))));
    StartRun();
    host->Step(2);
    const int count = rig.generator->CountNote();
    if (c.coins.empty()) {
      EXPECT_EQ(rig.generator->CoinPattern(), nullptr);
    } else {
      // More than one count can be right, since a run after the tutorial may get either pattern.
      EXPECT_NE(std::find(c.coins.begin(), c.coins.end(), count), c.coins.end()) << count;
    }
  }
}

// One coin pays 5 points in a normal run. In event gameplay it leaves the score alone and
// announces a bonus instead, while the dip and the flash are the same in both.
TEST_F(RunWiringTest, CaughtCoinPaysFiveFlashesAndDipsTheBasketOutsideEventGameplay) {
  struct Case {
    bool event;
    int score, bonuses;
  };
  int bonuses = 0;
  CatEatBonusCoin::OnBonusCollected.Add([&] { ++bonuses; });
  CatEatBonusCoin& basket = *leftCat().GetComponentInChildren<CatEatBonusCoin>();
  // The dip moves the basket's parent, so that is the position to watch.
  engine::Transform& holder = *basket.basket->parent();
  for (const Case& c : {Case{false, 5, 0}, Case{true, 0, 1}}) {
    SCOPED_TRACE(c.event);
    GameplaySceneManager::SetEventGameplay(c.event);
    const int scoreBefore = scores->Score();
    const int bonusBefore = bonuses;
    engine::GameObject* pattern = engine::Prefabs::Instantiate(BonusCoinPatterns::kRows);
    // The last coin of the pattern is taken because collecting it must also set LastCoinCollected.
    BonusCoin* coin = pattern->GetComponent<BonusCoinPattern>()->GetCoins().back().Get();
    ASSERT_TRUE(coin->isLastCoin);
    basket.OnTriggerEnter2D(coin->GetComponent<engine::BoxCollider2D>());
    EXPECT_EQ(scores->Score() - scoreBefore, c.score);
    EXPECT_EQ(bonuses - bonusBefore, c.bonuses);
    EXPECT_TRUE(BonusCoinRewardManager::LastCoinCollected.value());
    // The movement is short: lowest at 0.05 s and back at rest by 0.15 s, so the step lengths here
    // depend on its timing. The light takes longer and is checked at 0.65 s.
    host->StepSeconds(0.05);
    EXPECT_NEAR(holder.localPosition().y, CatEatBonusCoin::kDipY, 0.02f);
    EXPECT_GT(basket.lightFx->alpha(), 0.1f);
    host->StepSeconds(0.1);
    EXPECT_NEAR(holder.localPosition().y, 0.0f, 1e-3f);
    host->StepSeconds(0.5);
    EXPECT_NEAR(basket.lightFx->alpha(), 0.0f, 1e-3f);
    // Removes the coins left over, so that the next case has just its own pattern in the scene.
    engine::GameObject::Destroy(pattern);
    host->Step();
  }
}

// The same trigger that eats notes also handles the end bar. The basket is checked as hidden
// first, so that its showing is a real change.
TEST_F(RunWiringTest, EatingTheEndBarShowsTheBasketAndAnnouncesTheEndingBonus) {
  int bonus = 0;
  CatBodyLogicCollision::OnEndingBonus.Add([&] { ++bonus; });
  CatMovement& movement = *leftCat().movement.Get();
  EXPECT_FALSE(movement.IsBasketShown());
  engine::GameObject* bar = engine::Prefabs::Instantiate("Track/EndSongBar");
  leftCat().catCollision->OnTriggerEnter2D(bar->GetComponent<engine::BoxCollider2D>());
  EXPECT_EQ(bonus, 1);
  EXPECT_TRUE(movement.IsBasketShown());
}

}  // namespace

namespace {

// While a menu shows, the cats take turns at one idle action every 7.5 s of real time.
TEST_F(RunWiringTest, CatsTakeTurnsAtIdleActionsWhileAMenuShows) {
  CharacterAnimation* left = leftCat().animation.Get();
  CharacterAnimation* right = run.rightCat.Get()->animation.Get();
  ASSERT_TRUE(left && right);
  // The characters are loaded by workers, and a cat without an active character has nothing to
  // animate, so both must be there before the menu opens.
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(
      *host, [&] { return left->activeCharacter.Get() != nullptr && right->activeCharacter.Get() != nullptr; }));
  Enter(GameState::Home);
  // The first action comes about 1 s after the menu opens: none at 0.9 s, the left cat's at 1.1 s.
  // The right cat follows one interval later.
  host->StepSeconds(0.9);
  EXPECT_FALSE(left->actionRunning || right->actionRunning);
  host->StepSeconds(0.2);
  EXPECT_TRUE(left->actionRunning);
  EXPECT_FALSE(right->actionRunning);
  host->StepSeconds(GameplaySceneManager::actionInterval);
  EXPECT_TRUE(right->actionRunning);

  // Back to an idle state from another: the one loop goes on, no second one beside it, so the
  // shop's stop leaves no loop behind.
  Enter(GameState::ActionPhase);
  Enter(GameState::Home);
  Enter(GameState::Shop);
  EXPECT_FALSE(left->actionRunning || right->actionRunning);
  // Three intervals are 22.5 s, time enough for a leftover loop to have had several turns.
  host->StepSeconds(3 * GameplaySceneManager::actionInterval);
  EXPECT_FALSE(left->actionRunning || right->actionRunning);

  // Playing ends the loop: no cat starts another action while the song plays.
  Enter(GameState::Home);
  host->StepSeconds(1.1);
  // Makes sure that an action is under way, so that entering Playing has something to stop.
  ASSERT_TRUE(left->actionRunning);
  Enter(GameState::Playing);
  host->StepSeconds(3 * GameplaySceneManager::actionInterval);
  EXPECT_FALSE(left->actionRunning || right->actionRunning);
}

// A completed song cheers through the interface sounds' player, once.
TEST_F(RunWiringTest, ACompletedSongPlaysItsCheerThroughTheSoundPlayer) {
  // A real clip of 0.2 s, made for the test, stands in the rules' field, so that the pointer can
  // be compared below.
  rules().completedSfx = engine::AudioClip::LoadFromFile(MakeSong("cheer", 0.2).fileAudio);
  ASSERT_NE(rules().completedSfx, nullptr);
  std::vector<std::shared_ptr<engine::AudioClip>> played;
  // Puts a recorder in place of the player, so the test sees which clips are asked for and how
  // often.
  GameplaySceneManager::playSound = [&](const std::shared_ptr<engine::AudioClip>& clip) { played.push_back(clip); };
  Enter(GameState::Playing);
  EXPECT_TRUE(played.empty());
  Enter(GameState::Complete);
  // Fatal, because the next line reads the first entry.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], rules().completedSfx);
}

// A noodles topping that meets a cat's mouth is eaten: it goes, and its crumbs burst at the mouth.
TEST_F(RunWiringTest, AToppingMeetingACatsMouthIsEatenWithCrumbs) {
  CatBodyLogicCollision* mouth = leftCat().catCollision.Get();
  ASSERT_NE(mouth, nullptr);
  auto* topping = engine::GameObject::Create("Topping");
  // Placed right on the mouth, so that the physics step finds the contact itself instead of the
  // test calling the trigger.
  topping->transform().SetPosition(mouth->transform().position());
  topping->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
  auto* eaten = topping->AddComponent<NoodlesTopping>();
  engine::GameObject* crumbs = nullptr;
  // Stands in for the crumbs prefab and remembers the object it creates, with the parent it was
  // given.
  eaten->particleSystemPrefab = [&](engine::GameObject* parent) {
    return crumbs = engine::GameObject::Create("Crumbs", parent);
  };
  host->Step(2);
  // The topping is switched off, not destroyed, so it can still be asked here.
  EXPECT_FALSE(topping->activeSelf());
  ASSERT_NE(crumbs, nullptr);
  // The crumbs hang beside the mouth, under the same parent, and not under the topping, which is
  // now inactive.
  EXPECT_EQ(crumbs->parent(), mouth->gameObject()->parent());
  EXPECT_NEAR(crumbs->transform().position().y, mouth->transform().position().y, 1e-4f);
}

}  // namespace
