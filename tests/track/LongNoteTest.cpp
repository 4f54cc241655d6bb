/*
 * Takes long notes from pool to cat and back, then drops food on the floor. Calling
 * OnCollidingWithCat starts contact, stepping the host adds contact time, and score arrives
 * through a static hook; an exit, a pause or a rewind ends the contact, and the latter two keep
 * the time reached. Releasing a note must return its layers and leave nothing listening, because
 * the same objects are handed out again. The floor tests count the reports of VFXFloor, which
 * depend on the game state, and compare the broken picture with the note's label and velocity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/headless/HeadlessHost.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/LastNoteHitSignifier.h"
#include "track/LongNote.h"
#include "track/LongNoteMidLayer.h"
#include "track/LongNotePool.h"
#include "track/NoteThemeSO.h"
#include "track/ShortNote.h"
#include "track/ShortNotePool.h"
#include "track/SongPlayer.h"
#include "track/VFXFloor.h"

using GameState = StatesManager::GameState;

namespace {

// 64 pixels at 64 pixels per unit make the picture exactly one unit high, which keeps layer counts
// and stretch factors easy to work out by hand.
engine::SpritePtr UnitHigh() {
  return engine::Sprite::Create("Sprites/Food/ShortBrown", engine::Rect(0, 0, 64, 64), {0.5f, 0.5f}, 64.0f);
}

NoteThemeSO UnitTheme() {
  NoteThemeSO theme;
  theme.BaseLayerSprites = {UnitHigh(), UnitHigh()};
  theme.PinkMidLayerSprites = theme.BrownMidLayerSprites = {UnitHigh()};
  return theme;
}

TEST(LongNoteLayers, CountFollowsLengthSpacingAndPictureHeights) {
  struct Case {
    float duration, speed, offset;
    int expected;
  };
  // For pictures one unit high these cases come to length / spacing - 3, but never under 2. Length
  // 10 gives 20 - 3 = 17 and length 30 gives 60 - 3 = 57, while 2.5 gives 5 - 3 = 2 and the
  // shorter ones are held at 2.
  const Case cases[] = {{1.0f, 10.0f, 0.5f, 17},
                        {0.1f, 10.0f, 0.5f, 2},
                        {0.0f, 10.0f, 0.5f, 2},
                        {0.25f, 10.0f, 0.5f, 2},
                        {3.0f, 10.0f, 0.5f, 57}};
  const NoteThemeSO theme = UnitTheme();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    EXPECT_EQ(LongNote::ComputeLayerCount(c.duration, c.speed, c.offset, theme), c.expected);
  }
}

TEST(LongNoteLayers, SpacingComesFromTheCurrentFoodElseTheDefaultFood) {
  platform::HeadlessHost host;  // the game's state lives in an engine
  LongNote::currentFoodStackOffset = nullptr;
  EXPECT_FLOAT_EQ(LongNote::StackOffset(), LongNote::kDefaultStackOffset);
  // A source that is set but has no food to offer must act like no source at all.
  LongNote::currentFoodStackOffset = [] { return std::optional<float>(); };
  EXPECT_FLOAT_EQ(LongNote::StackOffset(), LongNote::kDefaultStackOffset);
  LongNote::currentFoodStackOffset = [] { return std::optional<float>(0.3f); };
  EXPECT_FLOAT_EQ(LongNote::StackOffset(), 0.3f);
  // The source is static and would otherwise still answer 0.3 in later tests.
  LongNote::currentFoodStackOffset = nullptr;
}

class LongNoteTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    EatableObject::scoreHook = [this](int s) { score += s; };
    // A quarter second per step and 2 points per step are the numbers behind the scores expected
    // below.
    rig.tuning->SetLongNoteTimestep(0.25f);
    rig.tuning->SetLongNoteScorePerTimestep(2);
  }
  // Three seconds by default, so that the contacts of up to a second in these tests end well
  // inside the note.
  LongNote* Take(double durationMs = 3000.0) {
    NoteData data;
    data.index = 0;
    data.noteLabel = "F8";
    data.isLong = true;
    data.velocity = 64;
    data.durationMilliseconds = durationMs;
    data.timeSinceMidiPlayed = 1000.0;
    return rig.longPool->Get({0.0f, 2.0f, 0.0f}, data);
  }
  int score = 0;
};

TEST_F(LongNoteTest, OneSecondOfContactScoresTheHitAndFourSteps) {
  LongNote* note = Take();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isInitiated);
  note->OnCollidingWithCat(nullptr);
  EXPECT_EQ(score, 1);
  host->StepWith(1.0 / 60.0, 60);
  // 1 for the hit, then 60 frames are 1 s, which holds four steps of 0.25 s at 2 points: 1 + 4 x 2
  // = 9.
  EXPECT_EQ(score, 9);
}

TEST_F(LongNoteTest, ContactScoredBeforeAPauseIsEatenAgainWithoutScore) {
  LongNote* note = Take();
  ASSERT_NE(note, nullptr);
  note->OnCollidingWithCat(nullptr);
  host->StepWith(1.0 / 60.0, 36);
  // 36 frames are 0.6 s, so the steps at 0.25 and 0.5 s have scored: 1 + 2 x 2 = 5.
  EXPECT_EQ(score, 5);
  Enter(GameState::Paused);
  EXPECT_NEAR(note->SavedTimeInContactWithCat(), 0.6f, 1e-4f);
  Enter(GameState::Playing);
  // Contact starts over from zero, and the 0.6 s already paid for must pass again in silence.
  // After 35 frames (0.583 s) the score is still 5; the 36th reaches the saved time and brings the
  // single point of a hit.
  note->OnCollidingWithCat(nullptr);
  host->StepWith(1.0 / 60.0, 35);
  EXPECT_EQ(score, 5);
  host->StepWith(1.0 / 60.0, 1);
  EXPECT_EQ(score, 6);
  // Step 3 (0.75 s) is the next one due.
  host->StepWith(1.0 / 60.0, 9);
  // 36 + 9 = 45 frames are 0.75 s, so the third step adds its 2 points to the 6.
  EXPECT_EQ(score, 8);
}

TEST_F(LongNoteTest, ReleaseReturnsPooledLayersAndTheNoteIsFreshWhenTakenAgain) {
  LongNote* note = Take();
  ASSERT_NE(note, nullptr);
  const int layers = note->LayerCount();
  EXPECT_GE(layers, 2);
  // Read after the note has taken its layers, so the difference after the release is what this
  // note gave back.
  const int before = rig.midLayerPool->CountInactive();
  note->OnCollidingWithCat(nullptr);
  host->StepWith(1.0 / 60.0, 20);
  note->OnExitCollidingWithCat(nullptr);
  EXPECT_EQ(rig.longPool->CountInactive(), 1);
  // Every layer but the base one came from the layer pool.
  EXPECT_EQ(rig.midLayerPool->CountInactive(), before + layers - 1);
  // The pool holds one idle note, so the same object comes back and any leftover contact time
  // would be seen.
  LongNote* again = Take();
  EXPECT_EQ(again, note);
  EXPECT_EQ(again->TimeInContactWithCat(), 0.0f);
  score = 0;
  again->OnCollidingWithCat(nullptr);
  EXPECT_EQ(score, 1);
}

// The base layer stays with its note, asleep while the note is pooled, so a reused note builds
// no object; it comes back awake, in place and listening to nothing from its last use.
TEST_F(LongNoteTest, AReusedNoteWakesItsOwnBaseLayerInsteadOfBuildingOne) {
  // Skips objects that are being destroyed, so an old base layer on its way out is not mistaken
  // for the living one.
  const auto base = [](LongNote& n) -> engine::GameObject* {
    for (const auto& child : n.gameObject()->children()) {
      if (child->name() == "Base Layer" && !child->IsDestroying()) return child.get();
    }
    return nullptr;
  };
  LongNote* note = Take();
  ASSERT_NE(note, nullptr);
  engine::GameObject* first = base(*note);
  ASSERT_NE(first, nullptr);
  note->OnCollidingWithCat(nullptr);
  host->StepWith(1.0 / 60.0, 20);
  note->OnExitCollidingWithCat(nullptr);
  // Lets pending destruction happen first; finding the same pointer afterwards means the layer was
  // really kept.
  host->Step();
  ASSERT_EQ(base(*note), first);
  EXPECT_FALSE(first->activeSelf());
  // Half the former duration, so the reused note is built to another length while its base layer
  // stays the same.
  LongNote* again = Take(1500.0);
  ASSERT_EQ(again, note);
  EXPECT_EQ(base(*again), first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FLOAT_EQ(first->transform().position().y, again->transform().position().y);
  auto* layer = first->GetComponent<LongNoteMidLayer>();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->IsLogic());
  score = 0;
  again->OnCollidingWithCat(nullptr);
  EXPECT_EQ(score, 1);
}

TEST_F(LongNoteTest, OneTailLayerStopsListeningOnceReleased) {
  LongNote* note = Take();
  ASSERT_NE(note, nullptr);
  LongNoteMidLayer* tail = nullptr;
  for (const auto& child : note->gameObject()->children()) {
    // Keeps the last match, so the tail is the last of the children named Mid Layer.
    if (auto* l = child->GetComponent<LongNoteMidLayer>(); l && child->name() == "Mid Layer") tail = l;
  }
  ASSERT_NE(tail, nullptr);
  tail->SetLayer(LongNoteMidLayer::LayerMode::OneTail);
  note->OnCatHit.Invoke();
  EXPECT_TRUE(tail->MaskedOutside());
  ASSERT_TRUE(tail->spriteRenderer);
  EXPECT_EQ(tail->spriteRenderer->maskInteraction, engine::SpriteMaskInteraction::VisibleOutsideMask);
  note->TryRelease();
  EXPECT_FALSE(tail->MaskedOutside());
  EXPECT_EQ(tail->spriteRenderer->maskInteraction, engine::SpriteMaskInteraction::None);
  // The note is back in its pool by now. Its event is raised once more to prove that the layer let
  // go of it; a layer still listening could be masked by a hit on a note it no longer belongs to.
  note->OnCatHit.Invoke();
  EXPECT_FALSE(tail->MaskedOutside());
  EXPECT_EQ(tail->Layer(), LongNoteMidLayer::LayerMode::None);
}

TEST_F(LongNoteTest, NoteUnderAMouthIsNeitherReleasedNorDisabledByTheFloor) {
  LongNote* note = Take();
  ASSERT_NE(note, nullptr);
  note->OnCollidingWithCat(nullptr);
  // The floor is met while contact is still running, so the note must stay active and out of the
  // pool.
  note->OnCollidingWithFLoor();
  EXPECT_TRUE(note->isActive);
  EXPECT_EQ(rig.longPool->CountInactive(), 0);
}

TEST_F(LongNoteTest, TextureThemeDrawsOneStretchedBodyOverInvisibleLogicLayers) {
  // Static so that the lambda can use it without a capture and the theme outlives the note built
  // from it.
  static NoteThemeSO theme = UnitTheme();
  theme.midLayerMode = NoteThemeSO::MidLayerGenerateMode::Texture;
  theme.baseOffset = 0.5f;
  GameplaySceneTesterSetting::currentFoodSource = [] {
    return std::optional<GameplaySceneTesterSetting::CurrentFood>({"Texture", &theme});
  };
  LongNote* note = Take(1000.0);
  // Cleared before the first ASSERT, because a failing one leaves the test at once and the source
  // would stay set for the tests after it.
  GameplaySceneTesterSetting::currentFoodSource = nullptr;
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(note->isInitiated);
  int logic = 0, bodies = 0;
  for (const auto& child : note->gameObject()->children()) {
    auto* layer = child->GetComponent<LongNoteMidLayer>();
    ASSERT_NE(layer, nullptr);
    if (layer->IsLogic()) {
      ++logic;
      EXPECT_FALSE(layer->IsUITexture());
    } else {
      ++bodies;
      EXPECT_TRUE(layer->IsUITexture());
      EXPECT_EQ(layer->Layer(), LongNoteMidLayer::LayerMode::OneTail);
      // Stretched over the note's length above the base offset, in pictures one unit high.
      const float length = rig.tuning->NotesMoveSpeed() * 1.0f - 0.5f;
      // Dividing by the note's own scale leaves the stretch of the body alone.
      EXPECT_NEAR(child->transform().lossyScale().y / note->transform().lossyScale().y, length, 1e-3f);
    }
  }
  // The single drawn body does not count as a layer; LayerCount covers the logic layers.
  EXPECT_EQ(logic, note->LayerCount());
  EXPECT_EQ(bodies, 1);
}

TEST_F(LongNoteTest, RewindStartRestoresEatenLayersAndDisarmsTheSongEndMarker) {
  LongNote* note = Take();
  ASSERT_NE(note, nullptr);
  auto* marker = note->gameObject()->AddComponent<LastNoteHitSignifier>();
  note->OnCollidingWithCat(nullptr);
  host->StepWith(1.0 / 60.0, 12);
  // Switches the children off by hand to stand for eaten layers, so the rewind has something to
  // restore.
  for (const auto& child : note->gameObject()->children()) child->SetActive(false);
  SongPlayer::OnRewindStarted.Invoke(1.0f, 2.0f);
  EXPECT_FALSE(note->IsHittingCat());
  // 12 frames are 0.2 s. The rewind ends the contact but keeps this time, as a pause does.
  EXPECT_NEAR(note->SavedTimeInContactWithCat(), 0.2f, 1e-4f);
  for (const auto& child : note->gameObject()->children()) EXPECT_TRUE(child->activeSelf());
  // The marker may not end the song during a rewind; it is armed again when the rewind finishes.
  EXPECT_FALSE(marker->canEndSong);
  SongPlayer::OnRewindFinish.Invoke();
  EXPECT_TRUE(marker->canEndSong);
}

class FloorTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    VFXFloor::OnObjectHitFloor.Add([this](EatableObject&) { ++reports; });
  }
  // The side passed on is Right for any label, while the picture test expects brown for F8, so the
  // broken picture follows the label and not this argument.
  ShortNote* Drop(float y, const char* label = "C8", int velocity = 64) {
    ShortNote* note = rig.shortPool->Get({0.0f, y, 0.0f});
    NoteData data;
    data.index = 3;
    data.noteLabel = label;
    data.velocity = velocity;
    note->InitNote(data, GameplaySceneTesterSetting::CatIndex::Right);
    return note;
  }
  int reports = 0;
};

TEST_F(FloorTest, FallenFoodIsReportedOnceOnlyWhileTheRunCanLoseALife) {
  Enter(GameState::Playing);
  ShortNote* note = Drop(-3.6f);
  // Three frames below the line must still add up to one report.
  host->Step(3);
  EXPECT_EQ(reports, 1);
  ASSERT_NE(rig.floor->LastEffect(), nullptr);

  Enter(GameState::Paused);
  // A new note, as the first was already reported: dropped while paused, it leaves the count at 1.
  Drop(-3.6f);
  host->Step(3);
  EXPECT_EQ(reports, 1);
  (void)note;
}

TEST_F(FloorTest, BrokenFoodShowsTheThemePictureOfItsLaneColourAndWeight) {
  struct Case {
    const char* label;
    int velocity;
    std::size_t picture;
  };
  // The left cat's lanes are brown (0), the right cat's pink (1): colour x 3, + 2 when heavy.
  const Case cases[] = {{"F8", 64, 0}, {"C8", 64, 3}, {"C8", 127, 5}, {"F8", 127, 2}};
  Enter(GameState::Playing);
  ASSERT_EQ(rig.floor->brokenSprite.size(), 6u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    // The count runs on across the cases, so each compares with its own starting value.
    const int before = reports;
    Drop(-3.6f, c.label, c.velocity);
    host->Step();
    ASSERT_EQ(reports, before + 1);
    engine::GameObject* effect = rig.floor->LastEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetComponentInChildren<engine::SpriteRenderer>(true)->sprite, rig.floor->brokenSprite[c.picture]);
    EXPECT_FLOAT_EQ(effect->transform().position().y, VFXFloor::contactPointY);
  }
}

TEST_F(FloorTest, LongNoteFromTheChartIsReportedOnceAndGoesBackToItsPool) {
  // With no start delay the first note appears early. The stored value has to be read by the
  // tuning and then announced, in this order, before the run starts.
  SettingManager::SetFloat(SettingManager::SettingName::StartDelay, 0.0f);
  rig.tuning->ReadGameplaySettings();
  GameplaySceneTesterSetting::OnSettingUpdate.Invoke();
  rig.generator->starPrefab = nullptr;
  ASSERT_TRUE(LoadAudio(MakeSong("a", 8.0, 2000)));
  ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs({{testsupport::kF8, 1000, 1500}, {testsupport::kC8, 4000}})));
  StartRun();
  ASSERT_TRUE(host->StepUntil([&] { return rig.longPool->CountAll() > 0; }, 120));
  // Stops at the moment the long note is back in its pool, so the count is taken then, with the
  // short note of 4000 ms still to come.
  ASSERT_TRUE(host->StepUntil([&] { return rig.longPool->CountInactive() == 1; }, 60 * 5));
  EXPECT_EQ(reports, 1);
}

TEST_F(FloorTest, FoodAlreadyFallingFastAfterAMissCostsNoFurtherLife) {
  Enter(GameState::Playing);
  ShortNote* first = Drop(-1.0f);
  // Starts half a unit lower, so it reaches the line first and leaves the other one still in the
  // air.
  ShortNote* second = Drop(-1.5f);
  first->move->StartFastMoving();
  second->move->StartFastMoving();
  ASSERT_TRUE(host->StepUntil([&] { return reports > 0; }, 120));
  // The state changes right after the first report; the other note falls on for 60 frames and must
  // add nothing.
  Enter(GameState::Missed);
  host->Step(60);
  EXPECT_EQ(reports, 1);
}

}  // namespace
