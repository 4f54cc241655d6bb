/*
 * Runs bonus coin patterns, the endless break, rewinds, floor contact and the impact sound against
 * the track's real scene parts. The tests change the state through Enter or StartRun, step the
 * headless host by frames or seconds, and then read positions, opacity and event counts. Start
 * delay and latency are zeroed for the whole fixture, so expected places follow from note times
 * and speed. Several tests hook static events or sources, with callbacks that capture their own
 * locals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "track/BonusCoin.h"
#include "track/BonusCoinPattern.h"
#include "track/BonusCoinPatterns.h"
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/ImpactAudio.h"
#include "track/LongNote.h"
#include "track/LongNotePool.h"
#include "track/SongPlayer.h"
#include "track/VFXFloor.h"

using GameState = StatesManager::GameState;
using Lane = HelperNoteFormat::LaneType;

namespace {

// Adds to the track fixture a run with no start delay or latency, and a way to make a coin pattern
// without the generator.
class BonusCoinTrackTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 0.0f);
    SettingManager::SetFloat(SettingManager::SettingName::Latency, 0.0f);
    // The stored settings take effect in two steps: the tuning object reads them, then the event
    // tells its listeners. It has to follow the base SetUp, which provides the rig.
    rig.tuning->ReadGameplaySettings();
    GameplaySceneTesterSetting::OnSettingUpdate.Invoke();
  }
  void TearDown() override {
    // Endless mode is set through a static call and is not part of the rig, so it is turned off
    // here even for tests that failed half way.
    SongManager::SetEndlessMode(false);
    TrackTest::TearDown();
  }
  // Far above the sync bar, riding with the collection as the generator places it.
  BonusCoinPattern* MakePattern(const std::string& path) {
    // The pattern becomes a child of the collection, so it moves with the notes. A path that
    // cannot be instantiated gives null, which the tests assert on first.
    engine::GameObject* root = engine::Prefabs::Instantiate(path, rig.collection->gameObject());
    if (!root) return nullptr;
    root->transform().SetPosition({0.0f, 100.0f, 0.0f});
    return root->GetComponent<BonusCoinPattern>();
  }
  static float Alpha(BonusCoin& coin) { return coin.coinImage->alpha(); }
};

TEST_F(BonusCoinTrackTest, EveryPatternHasLanedTaggedCoinsAndOneClosingCoinLast) {
  for (const std::string& path : {std::string(BonusCoinPatterns::kTutorial), std::string(BonusCoinPatterns::kRows),
                                  std::string(BonusCoinPatterns::kZigzag)}) {
    SCOPED_TRACE(path);
    BonusCoinPattern* pattern = MakePattern(path);
    ASSERT_NE(pattern, nullptr);
    const auto& coins = pattern->GetCoins();
    ASSERT_GE(coins.size(), 4u);
    EXPECT_FALSE(pattern->HaveNullCoin());
    int closing = 0;
    bool left = false, right = false;
    for (const auto& ref : coins) {
      BonusCoin* coin = ref.Get();
      ASSERT_NE(coin, nullptr);
      EXPECT_TRUE(coin->gameObject()->CompareTag("BonusCoin"));
      EXPECT_NE(coin->GetComponent<engine::BoxCollider2D>(), nullptr);
      EXPECT_NE(coin->coinImage.Get(), nullptr);
      closing += coin->isLastCoin ? 1 : 0;
      // Lanes One, One_half and Two count as left and any other lane as right. A pattern has to
      // use both sides, so a player cannot collect it from one.
      const bool onLeft =
          coin->GetLane() == Lane::One || coin->GetLane() == Lane::One_half || coin->GetLane() == Lane::Two;
      (onLeft ? left : right) = true;
    }
    // One closing coin in total, and it is the final entry: together these rule out a second
    // closing coin earlier in the list.
    EXPECT_EQ(closing, 1);
    EXPECT_TRUE(coins.back()->isLastCoin);
    EXPECT_TRUE(left && right);
  }
}

TEST_F(BonusCoinTrackTest, PatternFadesInWhenMadeOutOnPauseAndInAgainOnResume) {
  BonusCoinPattern* pattern = MakePattern(BonusCoinPatterns::kRows);
  ASSERT_NE(pattern, nullptr);
  BonusCoin& coin = *pattern->GetCoins().front().Get();
  EXPECT_FLOAT_EQ(Alpha(coin), 0.0f);
  struct Step {
    GameState state;
    float alpha;
  };
  // The steps build on one another: the fade out starts from the 1 that Playing reached, and the
  // last fade in from 0. Each is looked at after 0.25 s, when it must still be under way, and
  // after 0.55 s, just past its half second.
  for (const Step& s : {Step{GameState::Playing, 1.0f}, Step{GameState::Paused, 0.0f}, Step{GameState::Resume, 1.0f}}) {
    SCOPED_TRACE(ToText(s.state));
    Enter(s.state);
    host->StepSeconds(0.25);
    EXPECT_GT(std::fabs(Alpha(coin) - s.alpha), 0.05f) << "the fade takes half a second";
    host->StepSeconds(0.3);
    EXPECT_NEAR(Alpha(coin), s.alpha, 1e-3f);
  }
}

TEST_F(BonusCoinTrackTest, UncaughtCoinFallsFastPastTheSyncBarFadesAndGoes) {
  BonusCoinPattern* pattern = MakePattern(BonusCoinPatterns::kRows);
  ASSERT_NE(pattern, nullptr);
  Enter(GameState::Playing);
  host->StepSeconds(0.6);
  // Held as a Ref, not a raw pointer, because the coin is destroyed during the test and the Ref
  // then tests false.
  engine::Ref<BonusCoin> coin = pattern->GetCoins().front();
  ASSERT_NEAR(Alpha(*coin), 1.0f, 1e-3f);
  const float barY = rig.syncBar->transform().position().y;
  // Places the coin 0.3 units below the bar, as if it had been missed; two frames are enough for
  // it to notice, turn off its collider and speed up.
  coin->transform().SetPosition({0.0f, barY - 0.3f, 0.0f});
  host->Step(2);
  ASSERT_TRUE(coin);
  EXPECT_FALSE(coin->GetComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_TRUE(coin->GetComponent<EatableMove>()->IsMovingFast());
  // Entering Playing again fades the pattern in, but not the coin that is leaving.
  Enter(GameState::Playing);
  host->StepSeconds(0.25);
  ASSERT_TRUE(coin);
  // Had the second Playing faded this coin in as well, it would be near 1 by now. Below 0.75 shows
  // that its own fade out goes on.
  EXPECT_LT(Alpha(*coin), 0.75f);
  host->StepSeconds(0.4);
  EXPECT_FALSE(coin);
  // The list is expected to hold 18 entries even now that its first coin has gone, so code walking
  // it must be ready for an empty reference.
  EXPECT_EQ(pattern->GetCoins().size(), 18u);
}

TEST_F(BonusCoinTrackTest, GeneratorTakesTheRunsPatternWithEachChartAndFadesItIn) {
  int asked = 0;
  // The source is static and this callback captures a local by reference, so it must not outlive
  // the test; the one that returns nullopt takes its place further down.
  EatableGenerator2::bonusCoinPatternSource = [&]() -> std::optional<engine::Prefabs::Builder> {
    ++asked;
    return [](engine::GameObject* p) { return engine::Prefabs::Instantiate(BonusCoinPatterns::kZigzag, p); };
  };
  ASSERT_TRUE(LoadAudio(MakeSong("a", 12.0, 2000)));
  ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs(testsupport::EvenNotes(1000, 3000, 500))));
  // Loading one chart asks the source once; neither the audio nor the start of the run has a say
  // in it.
  EXPECT_EQ(asked, 1);
  StartRun();
  host->StepSeconds(0.6);
  engine::GameObject* placed = rig.generator->CoinPattern();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(rig.generator->CountNote(), 10);
  BonusCoinPattern* pattern = placed->GetComponent<BonusCoinPattern>();
  for (const auto& coin : pattern->GetCoins()) {
    EXPECT_NEAR(Alpha(*coin.Get()), 1.0f, 1e-3f);
    if (coin->GetLane() == Lane::Two) {
      // Coins are lined up with the generator's own lanes, so a Two coin shares its x with the
      // notes of that lane whatever the prefab held.
      EXPECT_FLOAT_EQ(coin->transform().position().x, rig.generator->laneTwoX());
    }
  }
  // No run to choose (nullopt): the scene's own template stays.
  EatableGenerator2::bonusCoinPatternSource = [] { return std::optional<engine::Prefabs::Builder>(); };
  rig.generator->GetBonusCoinData();
  EXPECT_TRUE(static_cast<bool>(rig.generator->coinPatternPrefab));
}

TEST_F(BonusCoinTrackTest, RewindInAnEndlessBreakKeepsTheNotesDueAfterTheBreak) {
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  SongManager::SetEndlessMode(true);
  int laps = 0;
  SongPlayer::OnEndlessModeCoroutineStarted.Add([&] { ++laps; });
  ASSERT_TRUE(LoadAudio(MakeSong("a", 6.0, 2000)));
  ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs(testsupport::EvenNotes(1000, 3000, 1000))));
  StartRun();
  // The bound is 1200 frames, about 20 s at 60 a second, for a 6 s song to reach its first break.
  ASSERT_TRUE(host->StepUntil([&] { return laps >= 1; }, 60 * 20));
  SongPlayer& player = *rig.player.Get();
  ASSERT_TRUE(player.IsDuringEndlessModeBreak());
  host->StepSeconds(1.0);
  ASSERT_FALSE(rig.generator->ActiveNoteObjects().empty());
  EatableObject& first = *rig.generator->ActiveNoteObjects().front().Get();
  // Taken one second into the break, when the next lap's notes are already placed and sliding, so
  // a rewind that put them back at the break's start would show.
  const float before = first.transform().position().y;
  // Pausing in the break and resuming rewinds from audio time 0 to 0.
  Enter(GameState::Paused);
  Enter(GameState::Resume);
  host->Step(3);
  ASSERT_TRUE(player.IsDuringEndlessModeBreak());
  const float v = rig.tuning->NotesMoveSpeed();
  // Seconds until the note is due: its time at the current pitch plus what is left of the break. A
  // note at 1000 ms, at pitch 1 with 2 s left, is due in 3 s and sits 3 * v above the bar.
  const float due =
      static_cast<float>(first.noteData.timeSinceMidiPlayed / 1000.0 / player.CurAudioPitch()) + player.DelayTimeLeft();
  // Where it was, which is where the break left to run puts it (the collection starts its slide a
  // frame or two after the break's clock).
  EXPECT_NEAR(first.transform().position().y, before, 0.01f);
  EXPECT_NEAR(first.transform().position().y, rig.generator->SyncBarY() + v * due, v * 0.05f);
}

TEST_F(BonusCoinTrackTest, InvalidRewindFinishesOnTheNextFrame) {
  int finished = 0;
  SongPlayer::OnRewindFinish.Add([&] { ++finished; });
  ASSERT_TRUE(LoadAudio(MakeSong("a", 10.0, 2000)));
  StartRun();
  ASSERT_TRUE(host->StepUntil([&] { return rig.player->source()->isPlaying(); }, 30));
  // A resume with no pause recorded has nothing to rewind to.
  Enter(GameState::Resume);
  // The finish is not raised from inside the state change but on a later frame, so listeners
  // cannot count on it having happened when Enter returns.
  EXPECT_EQ(finished, 0);
  host->Step(2);
  EXPECT_EQ(finished, 1);
}

TEST_F(BonusCoinTrackTest, LongNoteLeavingTheFloorLineForgetsItsFloorContact) {
  auto* floorBox = rig.floor->GetComponent<engine::BoxCollider2D>();
  ASSERT_NE(floorBox, nullptr);
  EXPECT_TRUE(floorBox->isTrigger);
  NoteData note;
  note.index = 3;
  note.timeSinceMidiPlayed = 1000.0;
  note.durationMilliseconds = 1000.0;
  note.isLong = true;
  note.noteLabel = "C8";
  EatableObject* object = rig.longPool->Get({0.0f, 5.0f, 0.0f}, note);
  auto* longNote = dynamic_cast<LongNote*>(object);
  ASSERT_NE(longNote, nullptr);
  // Reports the contact directly at the floor's height, without waiting for physics, so that the
  // exit below is the one thing that can clear it.
  longNote->FloorCheckLayerHit({0.0f, VFXFloor::contactPointY, 0.0f}, nullptr);
  ASSERT_TRUE(longNote->IsHittingFloor());
  rig.floor->OnTriggerExit2D(longNote->GetComponent<engine::BoxCollider2D>());
  EXPECT_FALSE(longNote->IsHittingFloor());
}

TEST_F(BonusCoinTrackTest, ImpactPlaysItsClipAndAMissingClipIsLoggedOnceAndSilent) {
  ImpactAudio& impact = *rig.impact.Get();
  ASSERT_NE(impact.impactAudioSource->clip(), nullptr) << "Sounds/Impact is one of the built-in sounds";
  EXPECT_FALSE(impact.impactAudioSource->isPlaying());
  impact.PlayImpact();
  EXPECT_TRUE(impact.impactAudioSource->isPlaying());

  // Loading the same missing clip twice has to give null both times but one log line, which keeps
  // a repeated impact from flooding the log.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ImpactAudio::LoadClip("Sounds/NoSuchImpact"), nullptr);
  EXPECT_EQ(host->log().Count("Impact sound Sounds/NoSuchImpact is not in the resources"), 1);
  impact.impactAudioSource->SetClip(nullptr);
  // The source was playing a moment ago, so this also shows that an impact without a clip leaves
  // it silent instead of carrying on with the old sound.
  impact.PlayImpact();
  EXPECT_FALSE(impact.impactAudioSource->isPlaying());
}

}  // namespace
