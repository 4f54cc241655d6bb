/*
 * Puts a cat through bites, long notes, state changes and idle actions, and reads back which
 * animation is on its body track. The first fixture builds the gameplay rig, waits for the
 * skeleton to load and then records each start on that track, so tests can check both what is
 * playing and how often it was started. Tests raise the collision events directly instead of
 * moving food, then step the host so the reaction reaches the track. The second fixture does the
 * same for a reward figure on a canvas, which plays a background, action and happy sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "engine/GameObject.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatCharacter.h"
#include "run/CatEatableAwareness.h"
#include "run/CatFigures.h"
#include "run/CharacterAnimation.h"
#include "run/GameplayRig.h"
#include "run/SpineComponent.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "support/WorkerWait.h"
#include "track/EatableObject.h"
#include "track/LongNote.h"
#include "track/LongNotePool.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

// The left playing cat of the gameplay scene, once its skeleton has loaded, with every animation
// started on its body track written down.
class CharacterAnimationTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    run = GameplayRig::Build();
    // The skeleton loads on worker threads, so frames are stepped until a character is active. The
    // start listener below needs that character's animation state and cannot be attached earlier.
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return Cat().activeCharacter.Get() != nullptr; }));
    Cat().ActiveCharacter()->AnimationState()->onStart.Add([this](engine::TrackEntry& e) {
      // Animations on other tracks are ignored, since the tests count body reactions only.
      if (e.trackIndex() == CharacterAnimation::kBodyTrack) started.push_back(e.animationName());
    });
  }
  void TearDown() override {
    // This flag is static and one test sets it, so it is cleared for the tests that follow.
    SongManager::isTutorial = false;
    TrackTest::TearDown();
  }
  CharacterAnimation& Cat() { return *run.leftCat->animation.Get(); }
  CatBodyLogicCollision& Trigger() { return *Cat().catBodyCollision.Get(); }
  CatBodyAnimCollision& Early() { return *Cat().catBodyAnimCollision.Get(); }
  std::string Body() {
    engine::TrackEntryPtr e = Cat().ActiveCharacter()->AnimationState()->GetCurrent(CharacterAnimation::kBodyTrack);
    // With nothing on the track this gives an empty string, so a comparison fails with a readable
    // message instead of reading a null entry.
    return e ? e->animationName() : std::string();
  }
  int Starts(const std::string& name) const {
    return static_cast<int>(std::count(started.begin(), started.end(), name));
  }
  // Only the index is filled in, because that is what the early and the trigger announcements of
  // one note have in common.
  EatableObject* ShortNote(int index) {
    auto* note = engine::GameObject::Create("Note")->AddComponent<EatableObject>();
    note->noteData.index = index;
    return note;
  }
  // Long notes come from the rig's pool, which can return null, so the caller asserts on the
  // result. This one starts ten seconds into the song and lasts two.
  EatableObject* LongNoteAt(int index) {
    NoteData note;
    note.index = index;
    note.noteLabel = "C8";
    note.timeSinceMidiPlayed = 10000.0;
    note.durationMilliseconds = 2000.0;
    note.isLong = true;
    return rig.longPool->Get({-2.5f, 4.0f, 0.0f}, note);
  }
  static CharacterDataPtr Record(const std::string& skin, const std::string& special = "") {
    auto cat = std::make_shared<CharacterData>();
    cat->skinName = skin;
    cat->specialAction = special;
    cat->SetID();
    return cat;
  }

  GameplayRig run;
  std::vector<std::string> started;
};

// A note is announced twice, once by the anticipation area and once by the mouth, in either order.
// The cat has to match the two by chart index and bite once, while a different index means a new
// bite.
TEST_F(CharacterAnimationTest, EarlyAndTriggerBiteOfOneNotePlayOneBite) {
  struct Case {
    const char* name;
    bool earlyFirst;
    int earlyIndex, triggerIndex;
    // An endless restart plays the chart again, so its indices come round again. The cat must
    // forget the last one, or the new note 7 would be taken for the old one and go without a bite.
    bool endlessRestartBetween;
    int bites;
  };
  const Case cases[] = {
      {"early, then the trigger", true, 7, 7, false, 1},
      {"the trigger, then early", false, 7, 7, false, 1},
      {"two notes", true, 7, 8, false, 2},
      {"the same chart note after an endless restart", true, 7, 7, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entering play again also has to clear the remembered index. Index 7 appears in each row, and
    // a leftover from the row before would leave the next one a bite short.
    Enter(GameState::Playing);
    host->Step();
    // Cleared once the cat has settled, so only this row's starts are counted.
    started.clear();
    EatableObject* note = ShortNote(c.triggerIndex);
    // The early event carries just the index, while the trigger event carries the note itself.
    const std::function<void()> early = [&] { Early().onCatEatingShortNoteAnimEvent.Invoke(c.earlyIndex); };
    const std::function<void()> trigger = [&] { Trigger().onCatEatingShortNoteLogicEvent.Invoke(note); };
    (c.earlyFirst ? early : trigger)();
    host->Step();
    if (c.endlessRestartBetween) SongPlayer::OnEndlessModeCoroutineStarted.Invoke();
    (c.earlyFirst ? trigger : early)();
    host->Step();
    EXPECT_EQ(Starts(Cat().animEatShot), c.bites);
    // The bite runs at 1.25 times its speed, then the cat idles in play again.
    host->StepSeconds(Cat().GetDuration(Cat().animEatShot) / CharacterAnimation::kEatShotSpeed + 0.05);
    EXPECT_EQ(Body(), Cat().animIdlePlaying);
    engine::GameObject::Destroy(note->gameObject());
  }
}

TEST_F(CharacterAnimationTest, LongNoteAnnouncedTwiceStartsItsSequenceOnceAndEndsOnItsExit) {
  Enter(GameState::Playing);
  host->Step();
  EatableObject* note = LongNoteAt(3);
  ASSERT_NE(note, nullptr);
  // Long notes are matched by the instance id of their object, not by the chart index used for
  // short ones.
  const int id = note->gameObject()->GetInstanceID();
  started.clear();
  Early().onCatStartEatingLongNoteAnimEvent.Invoke(id);
  host->Step();
  // The same id arrives a second time, one frame later. The sequence is already running and must
  // not start over, so the opening animation counts once.
  Trigger().onCatEatingLongNoteStart.Invoke(note, id);
  host->Step();
  EXPECT_EQ(Starts(Cat().animEatLongBegin), 1);
  EXPECT_TRUE(Cat().isEatingLongNote);
  // The opening lasts a fixed time, after which the loop takes over until the note leaves.
  host->StepSeconds(CharacterAnimation::kEatLongBeginSeconds + 0.05);
  EXPECT_EQ(Body(), Cat().animEatLongLoop);

  // A short note leaving the mouth does not end the long one's sequence.
  EatableObject* bite = ShortNote(4);
  // The exit event is raised for short notes as well, so the cat has to check that the leaving
  // note is the one it holds.
  Trigger().onCatExitCollision.Invoke(bite);
  host->Step();
  EXPECT_EQ(Body(), Cat().animEatLongLoop);
  Trigger().onCatExitCollision.Invoke(note);
  host->Step();
  EXPECT_EQ(Body(), Cat().animEatLongEnd);
  // -1 means that no long note is held.
  EXPECT_EQ(Cat().longNoteId, -1);
  host->StepSeconds(Cat().GetDuration(Cat().animEatLongEnd) + 0.05);
  EXPECT_EQ(Body(), Cat().animIdlePlaying);
}

TEST_F(CharacterAnimationTest, EachStateShowsItsReaction) {
  struct Case {
    GameState previous, state;
    // The expected name is read through a function because the names are fields of the live cat,
    // which does not exist when the table's type is written down.
    std::string (*expected)(const CharacterAnimation&);
  };
  // Some states share a reaction: Missed and ShowRevive both show the missed-object animation, and
  // Paused shows the same idle as a return Home after failing.
  const Case cases[] = {
      {GameState::Home, GameState::Playing, [](const CharacterAnimation& a) { return a.animIdlePlaying; }},
      {GameState::Playing, GameState::Failed, [](const CharacterAnimation& a) { return a.animLose; }},
      {GameState::Playing, GameState::Complete, [](const CharacterAnimation& a) { return a.animVictory; }},
      {GameState::Playing, GameState::Missed, [](const CharacterAnimation& a) { return a.animMissedObject; }},
      {GameState::Playing, GameState::ShowRevive, [](const CharacterAnimation& a) { return a.animMissedObject; }},
      {GameState::Playing, GameState::Paused, [](const CharacterAnimation& a) { return a.animIdleStart; }},
      {GameState::Complete, GameState::NextSong, [](const CharacterAnimation& a) { return a.animListening; }},
      {GameState::Failed, GameState::Home, [](const CharacterAnimation& a) { return a.animIdleStart; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.state) + " after " + ToText(c.previous));
    // Something else on the body first, so a missing reaction shows.
    Cat().EatShotWithSpeed(1.0f);
    // The previous state is written straight into the machine, with no event, so the only change
    // the cat reacts to is the one entered next.
    machine->gameState = c.previous;
    Enter(c.state);
    host->Step();
    EXPECT_EQ(Body(), c.expected(Cat()));
  }
}

// Leaving one of these three screens for Home keeps the cat as it was, unlike Home after Failed in
// the table above, which puts it back to its starting idle.
TEST_F(CharacterAnimationTest, HomeFromAScreenOverTheRoomChangesNothing) {
  for (const GameState previous : {GameState::Loading, GameState::Settings, GameState::SelectSong}) {
    SCOPED_TRACE(ToText(previous));
    // Failing from play first puts the losing animation on the body, so a wrongly triggered idle
    // would be seen.
    machine->gameState = GameState::Playing;
    Enter(GameState::Failed);
    host->Step();
    // 42 is just a marker: a reset would turn it into -1.
    Cat().longNoteId = 42;
    machine->gameState = previous;
    Enter(GameState::Home);
    host->Step();
    EXPECT_EQ(Body(), Cat().animLose);
    EXPECT_EQ(Cat().longNoteId, 42);
  }
}

TEST_F(CharacterAnimationTest, SingleActionIsNotCutShortByTheReactionBeforeIt) {
  Enter(GameState::Home);
  host->Step();
  // The bite arranges a return to idle at its own end. Starting the action right after has to
  // cancel that, or the idle would cut in halfway through.
  Cat().EatShotWithSpeed(1.0f);
  Cat().StartSingleAction();
  EXPECT_TRUE(Cat().actionRunning);
  host->Step();
  const std::string action = Body();
  ASSERT_NE(action, Cat().animEatShot);
  // The check below looks at the body 0.1 seconds after the bite would have ended. It proves
  // something only if the action is still running then, so the action must be longer than the bite
  // by more than 0.2.
  ASSERT_GT(Cat().GetDuration(action), Cat().GetDuration(Cat().animEatShot) + 0.2f);
  // Past the bite's end, still inside the action.
  host->StepSeconds(Cat().GetDuration(Cat().animEatShot) + 0.1);
  EXPECT_EQ(Body(), action);
  // Waiting the action's full length again, on top of the time already spent, is sure to pass its
  // end.
  host->StepSeconds(Cat().GetDuration(action));
  EXPECT_EQ(Body(), Cat().animIdleStart);
  EXPECT_FALSE(Cat().actionRunning);

  Cat().StartSingleAction();
  host->Step();
  // Stopping partway brings the idle back at once and leaves neither the action nor a reaction
  // running.
  Cat().StopAction();
  host->Step();
  EXPECT_EQ(Body(), Cat().animIdleStart);
  EXPECT_FALSE(Cat().actionRunning);
  EXPECT_FALSE(Cat().ReactionRunning());
}

TEST_F(CharacterAnimationTest, SpecialAndRandomIdleActionsAlternateExceptInTheTutorial) {
  struct Case {
    const char* name;
    std::string special;
    bool tutorial;
    // One entry for each RunAction call in a row, true where the special action is expected. With
    // a special action set, it comes first and then takes turns with the others.
    std::vector<bool> specialPlayed;
  };
  const Case cases[] = {
      {"no special action", "", false, {false, false, false}},
      {"a special action", "special_spin", false, {true, false, true, false}},
      {"a special action in the tutorial", "special_spin", true, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongManager::isTutorial = c.tutorial;
    // Each row starts from the same point of the alternation, whatever the row before left behind.
    Cat().showSpecialAction = false;
    Cat().SetSkin(Record("Brown_Cat", c.special));
    for (std::size_t i = 0; i < c.specialPlayed.size(); ++i) {
      const std::string played = Cat().RunAction();
      EXPECT_EQ(played == "special_spin", c.specialPlayed[i]) << i << ": " << played;
      // A cat without a special action still has to find some action to play.
      EXPECT_FALSE(played.empty());
    }
  }
}

TEST_F(CharacterAnimationTest, HouseAnimationReportsItsLengthOrMinusOneWithoutAny) {
  // The tower plays house animations; the home menu's idle actions would take the slot.
  Enter(GameState::Building);
  host->Step();
  const float seconds = Cat().PlayRandomHouseAnim();
  host->Step();
  EXPECT_GT(seconds, 0.0f);
  // The returned length must be that of the clip now on the body, so a caller can wait exactly
  // that long.
  EXPECT_FLOAT_EQ(seconds, Cat().GetDuration(Body()));
  host->StepSeconds(seconds + 0.05);
  EXPECT_EQ(Body(), Cat().animIdleStart);

  // A bite goes on the body first. With no house animations the call returns -1 and must leave
  // that bite playing.
  Cat().EatShotWithSpeed(1.0f);
  host->Step();
  Cat().houseAnims.clear();
  EXPECT_EQ(Cat().PlayRandomHouseAnim(), -1.0f);
  host->Step();
  EXPECT_EQ(Body(), Cat().animEatShot);
}

TEST_F(CharacterAnimationTest, UnknownSkinKeepsTheCatShown) {
  SpineComponent* before = Cat().activeCharacter.Get();
  Cat().SetSkin(Record("No_Such_Cat"));
  // The failed lookup is logged, and both the component and the skin it wears stay as they were.
  EXPECT_TRUE(host->log().Contains("Skin not found:No_Such_Cat"));
  EXPECT_EQ(Cat().activeCharacter.Get(), before);
  EXPECT_EQ(before->Skeleton()->skin()->name, "Brown_Cat");
}

TEST_F(CharacterAnimationTest, FacingFlipsTheShownSkeleton) {
  // Only the sign counts: -3 gives a scale of -1 and 0.5 gives 1, so the size of the step does not
  // stretch the skeleton.
  Cat().SetDirection(-3.0f);
  EXPECT_FALSE(Cat().IsTurnRight());
  EXPECT_EQ(Cat().ActiveCharacter()->Skeleton()->scaleX, -1.0f);
  Cat().SetDirection(0.5f);
  EXPECT_TRUE(Cat().IsTurnRight());
  EXPECT_EQ(Cat().ActiveCharacter()->Skeleton()->scaleX, 1.0f);
}

// A reward view's cat on a canvas.
class RewardFigureTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Reward", canvas);
    graphic = go->AddComponent<engine::SkeletonGraphic>();
    graphic->initialSkinName = "White_Cat";
    auto* spine = go->AddComponent<SpineComponent>();
    spine->skeletonGraphic = engine::Ref<engine::SkeletonGraphic>(graphic);
    bool loaded = false;
    // The callback keeps the result and not just the fact that loading ended, so a failed load
    // does not pass for a ready figure.
    spine->Load(CharacterAnimation::kDefaultSkeleton, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return loaded; }));
    reward = go->AddComponent<CharacterRewardAnimation>();
    reward->skeletonGraphic = engine::Ref<engine::SkeletonGraphic>(graphic);
  }
  std::string Body() const {
    engine::TrackEntryPtr e = graphic->state()->GetCurrent(0);
    return e ? e->animationName() : std::string();
  }
  engine::SkeletonGraphic* graphic = nullptr;
  CharacterRewardAnimation* reward = nullptr;
};

TEST_F(RewardFigureTest, LoopAllOffEndsOnLoopingHappyAndOnReplaysTheWholeSequence) {
  for (const bool loopAll : {false, true}) {
    SCOPED_TRACE(loopAll);
    reward->isLoopAllAnimation = loopAll;
    reward->PlaySpecialAnimation();
    host->Step();
    EXPECT_EQ(Body(), reward->backgroundAnimation);
    host->StepSeconds(graphic->AnimationDuration(reward->backgroundAnimation));
    EXPECT_EQ(Body(), reward->actionAnimation);
    host->StepSeconds(graphic->AnimationDuration(reward->actionAnimation));
    EXPECT_EQ(Body(), reward->happyAnimation);
    // The last animation loops only when the sequence does not repeat. If it looped in the
    // repeating case too, the sequence would have no end to restart from.
    EXPECT_EQ(graphic->state()->GetCurrent(0)->loop, !loopAll);
    host->StepSeconds(graphic->AnimationDuration(reward->happyAnimation) + 0.05);
    EXPECT_EQ(Body(), loopAll ? reward->backgroundAnimation : reward->happyAnimation);
    // With repeating off, the sequence counts as finished even though the happy animation keeps
    // looping on the track.
    EXPECT_EQ(reward->IsPlaying(), loopAll);
    // Ends the repeating sequence, which would otherwise run on.
    reward->StopAnimation();
  }
}

TEST_F(RewardFigureTest, PlayingAgainEndsTheSequenceBeforeIt) {
  const float background = graphic->AnimationDuration(reward->backgroundAnimation);
  reward->PlaySpecialAnimation();
  // The second start comes at 0.6 of the background's length. Another 0.6 makes 1.2 for the first
  // sequence, past its switch to the action, but only 0.6 for the second. The last 0.5 brings the
  // second to 1.1, and now the action is due.
  host->StepSeconds(background * 0.6);
  reward->PlaySpecialAnimation();
  // The first sequence would have moved on to the action by now.
  host->StepSeconds(background * 0.6);
  EXPECT_EQ(Body(), reward->backgroundAnimation);
  host->StepSeconds(background * 0.5);
  EXPECT_EQ(Body(), reward->actionAnimation);
}

}  // namespace
