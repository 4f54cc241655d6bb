/*
 * Plays animations from a cat fixture on numbered tracks and checks the callbacks, times and bone
 * poses that result. A small rig joins one skeleton to one animation state: a step advances the
 * clock, updates the state, applies it to the skeleton and recomputes world transforms, while
 * listeners write callbacks into a list. The expected angles follow from the fixture's keys: the
 * head rests at 90 degrees and idle swings it up 20 in half a second and back, and the tail rests
 * at 180 and wag flips it 15 either way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/io/Files.h"
#include "platform/headless/HeadlessHost.h"

using engine::AnimationState;
using engine::Skeleton;
using engine::TrackEntry;

namespace {

// The fixture is read and parsed on the first call only; the rigs share the result.
engine::SkeletonDataPtr Cat() {
  static engine::SkeletonDataPtr data =
      engine::SkeletonData::ParseQuiet(
          engine::Files::ReadText(std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/anim/cat.json").value_or(""),
          "cat.json")
          .data;
  return data;
}

// A skeleton and its state, stepped like the frame loop does, with every callback written down
// as "kind:animation@time".
struct Rig {
  Skeleton skeleton{Cat()};
  AnimationState state{Cat()};
  std::vector<std::string> calls;
  // Sum of the raw steps, untouched by any time scale, so noted times are those of the frame loop
  // and not of a track.
  float time = 0.0f;

  // The listeners capture this, so a Rig must not be copied or moved: the callbacks would still
  // write to the old one.
  Rig() {
    state.onStart.Add([this](TrackEntry& e) { Note("start", e.animationName()); });
    state.onComplete.Add([this](TrackEntry& e) { Note("complete", e.animationName()); });
    state.onEnd.Add([this](TrackEntry& e) { Note("end", e.animationName()); });
    state.onEvent.Add([this](TrackEntry&, const engine::AnimationEvent& ev) { Note("event", ev.name); });
  }
  void Note(const std::string& kind, const std::string& what) {
    char at[16];
    // Two decimals hide the rounding error of many added steps, so times can be compared as text.
    std::snprintf(at, sizeof at, "%.2f", time);
    calls.push_back(kind + ":" + what + "@" + at);
  }
  void Run(float seconds, float dt = 0.05f) {
    // Rounded, not cut off: a quotient such as 0.45 / 0.05 may come out just under 9, and
    // truncating would lose a step.
    int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) {
      // The clock moves first, so a callback raised during the step carries the time at the step's
      // end.
      time += dt;
      state.Update(dt);
      Pose();
    }
  }
  // Also called alone to see the pose without letting time pass.
  void Pose() {
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
  // Gives the bone's local rotation; the name has to exist in the fixture, as the result is used
  // unchecked.
  float Rotation(const char* bone) { return skeleton.FindBone(bone)->rotation; }
  int Count(const std::string& prefix) const {
    int n = 0;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the comparison adds 0 or 1.
    for (auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST(SkeletonAnimationState, QueuedAnimationWithMixStartsAfterTheFirstCompletes) {
  platform::HeadlessHost host;
  Rig rig;
  rig.state.SetAnimation(0, "eat", false);
  auto idle = rig.state.AddAnimation(0, "idle", true, 0);
  ASSERT_TRUE(idle);
  idle->mixDuration = 0.2f;
  rig.Run(0.45f);
  EXPECT_EQ(rig.state.GetCurrent(0)->animationName(), "eat");
  rig.Run(0.05f);
  // The queued entry starts on the step where eat, 0.5 s long, completes. No end is noted yet,
  // because eat is still being mixed out.
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"start:eat@0.00", "complete:eat@0.50", "start:idle@0.50"}));
  EXPECT_EQ(rig.state.GetCurrent(0), idle);
  EXPECT_TRUE(idle->isMixing());
  // Half way through the mix the body is half way between eat's end (scale 1) and idle's (1).
  rig.Run(0.1f);
  EXPECT_NEAR(idle->mixTime(), 0.1f, 1e-4f);
  // After 0.1 s idle alone would have raised the head 4 degrees; at half weight that is 2, so 92.
  EXPECT_NEAR(rig.Rotation("head"), 90.0f + 0.5f * (20.0f * 0.1f / 0.5f), 1e-3f);
  rig.Run(0.1f);
  EXPECT_EQ(rig.calls.back(), "end:eat@0.70");
  EXPECT_FALSE(idle->isMixing());
  // With the mix over, idle counts in full: 0.2 s of its rise is 8 degrees, so 98.
  EXPECT_NEAR(rig.Rotation("head"), 90.0f + 20.0f * 0.2f / 0.5f, 1e-3f);
}

TEST(SkeletonAnimationState, EntriesPlayedAgainAndAgainStartFreshAndAHeldOneIsNeverTakenOver) {
  platform::HeadlessHost host;
  Rig rig;
  engine::TrackEntryPtr held = rig.state.SetAnimation(0, "eat", false);
  held->timeScale = 0.5f;
  int heldEnds = 0;
  held->onEnd.Add([&heldEnds](TrackEntry&) { ++heldEnds; });
  rig.Run(0.1f);
  int ends = 0;
  const char* names[] = {"idle", "wag", "blink"};
  for (int i = 0; i < 20; ++i) {
    // Each entry gets a listener of its own and is let go at once: a reused one that kept the
    // listener of an earlier life would call it twice.
    engine::TrackEntryPtr entry = rig.state.SetAnimation(0, names[i % 3], i % 2 == 0);
    ASSERT_TRUE(entry);
    // The test still holds this handle, so its entry must not be handed out again, unlike those
    // released at the end of each pass.
    EXPECT_NE(entry, held);
    EXPECT_FLOAT_EQ(entry->timeScale, 1.0f);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0.0f);
    EXPECT_FALSE(entry->hasEnded());
    entry->onEnd.Add([&ends](TrackEntry&) { ++ends; });
    rig.Run(0.1f);
  }
  // Every entry but the last one playing has ended, each once.
  EXPECT_EQ(ends, 19);
  EXPECT_EQ(heldEnds, 1);
  EXPECT_EQ(held->animationName(), "eat");
  EXPECT_FLOAT_EQ(held->timeScale, 0.5f);
  EXPECT_TRUE(held->hasEnded());
  // 19 % 3 is 1, so the last one set is "wag".
  EXPECT_EQ(rig.state.GetCurrent(0)->animationName(), names[19 % 3]);
}

TEST(SkeletonAnimationState, EventsFireAtTheirTimesOncePerLoop) {
  platform::HeadlessHost host;
  Rig rig;
  auto entry = rig.state.SetAnimation(0, "idle", true);
  std::vector<std::string> seen;
  entry->onEvent.Add([&](TrackEntry&, const engine::AnimationEvent& ev) {
    seen.push_back(ev.name + "/" + std::to_string(ev.intValue) + "/" + ev.stringValue);
  });
  rig.Run(3.05f, 1.0f / 60.0f);
  // Idle lasts 1 s, so 3.05 s covers three full loops and stops before the fourth loop's first
  // event.
  EXPECT_EQ(rig.Count("event:show"), 3);
  EXPECT_EQ(rig.Count("event:hide"), 3);
  EXPECT_EQ(rig.Count("complete:idle"), 3);
  EXPECT_EQ(seen[0], "show/0/");
  EXPECT_EQ(seen[1], "hide/1/shine");
  ASSERT_GE(rig.calls.size(), 3u);
  EXPECT_EQ(rig.calls[1], "event:show@0.25");
  // A long frame still fires every loop's events, in order.
  rig.calls.clear();
  // One single step of 2 s, from 3.05 to 5.05. It crosses two loop ends, and all callbacks carry
  // the same time because the clock moves once.
  rig.Run(2.0f, 2.0f);
  EXPECT_EQ(rig.calls, (std::vector<std::string>{"event:show@5.05", "event:hide@5.05", "complete:idle@5.05",
                                                 "event:show@5.05", "event:hide@5.05", "complete:idle@5.05"}));
}

TEST(SkeletonAnimationState, MissingAnimationLogsAndLeavesTheTrack) {
  platform::HeadlessHost host;
  Rig rig;
  auto idle = rig.state.SetAnimation(0, "idle", true);
  EXPECT_EQ(rig.state.SetAnimation(0, "dance", true), nullptr);
  EXPECT_EQ(rig.state.AddAnimation(0, "dance", false, 0), nullptr);
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "dance"));
  EXPECT_EQ(rig.state.GetCurrent(0), idle);
  EXPECT_FLOAT_EQ(rig.state.data().AnimationDuration("dance"), 0.0f);
  // Here the animation exists but the track number is out of range, and that too gives null.
  EXPECT_EQ(rig.state.SetAnimation(3, "idle", true), nullptr);
  EXPECT_EQ(rig.state.GetCurrent(-1), nullptr);
}

TEST(SkeletonAnimationState, TrackTimeFollowsBothTimeScalesAndTheDelay) {
  platform::HeadlessHost host;
  Rig rig;
  auto wag = rig.state.SetAnimation(1, "wag", true);
  wag->timeScale = 2.0f;
  wag->delay = 0.2f;
  rig.state.timeScale = 0.5f;
  // The delay runs in state time: 0.4 x 0.5 uses up exactly 0.2 s. The entry's own scale of 2 does
  // not shorten it.
  rig.Run(0.4f);  // 0.2 s of state time: all of it waited
  EXPECT_NEAR(wag->trackTime(), 0.0f, 1e-5f);
  EXPECT_NEAR(rig.Rotation("tail"), 180.0f - 15.0f, 1e-3f);  // held on its first, stepped key
  rig.Run(0.3f);                                             // 0.15 s of state time, played twice as fast
  EXPECT_NEAR(wag->trackTime(), 0.3f, 1e-5f);
  EXPECT_NEAR(wag->animationTime(), 0.3f, 1e-5f);
  EXPECT_NEAR(rig.Rotation("tail"), 180.0f + 15.0f, 1e-3f);
  // Adds 0.2 x 0.5 x 2 = 0.2 s. Track time keeps growing to 0.5, while animation time wraps at
  // wag's length of 0.4 and stands at 0.1.
  rig.Run(0.2f);
  EXPECT_NEAR(wag->trackTime(), 0.5f, 1e-5f);
  EXPECT_NEAR(wag->animationTime(), 0.1f, 1e-5f);
  EXPECT_TRUE(wag->isComplete());
}

TEST(SkeletonAnimationState, SlotTimelinesSwitchAttachmentsAndBlendColours) {
  platform::HeadlessHost host;
  Rig rig;
  rig.skeleton.SetSkin("White_Cat");
  rig.state.SetAnimation(0, "eat", false);
  // Half way through eat, which lasts 0.5 s; the second run takes it to its end.
  rig.Run(0.25f);
  EXPECT_EQ(rig.skeleton.FindSlot("eyes")->attachment->name, "eyes_closed");
  engine::Color c = rig.skeleton.FindSlot("eyes")->color;
  EXPECT_NEAR(c.g, 0.0f, 1e-3f);
  EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-3f);
  EXPECT_NEAR(rig.skeleton.FindBone("body")->y, 50.0f, 1e-3f);
  EXPECT_NEAR(rig.skeleton.FindBone("body")->scaleX, 1.2f, 1e-3f);
  rig.Run(0.25f);
  EXPECT_EQ(rig.skeleton.FindSlot("eyes")->attachment->name, "eyes_open");
  rig.state.SetAnimation(0, "blink", false);
  rig.Run(0.3f);
  EXPECT_EQ(rig.skeleton.FindSlot("eyes")->attachment, nullptr);  // an empty key hides the slot
}

TEST(SkeletonAnimationState, ClearTracksEmptiesEveryTrackWithoutMixing) {
  platform::HeadlessHost host;
  Rig rig;
  // A default mix would fade a replaced animation over half a second. Clearing has to ignore it,
  // so both ends are counted before any time passes.
  rig.state.defaultMix = 0.5f;
  rig.state.SetAnimation(0, "idle", true);
  rig.state.SetAnimation(1, "wag", true);
  rig.Run(0.25f);
  rig.calls.clear();
  rig.state.ClearTracks();
  EXPECT_EQ(rig.Count("end:"), 2);
  EXPECT_EQ(rig.state.GetCurrent(0), nullptr);
  EXPECT_EQ(rig.state.GetCurrent(1), nullptr);
  // Applying a state with no tracks puts the bones back to the setup pose; otherwise the head
  // would stay at 100 and the tail at 195.
  rig.Pose();
  EXPECT_FLOAT_EQ(rig.Rotation("head"), 90.0f);
  EXPECT_FLOAT_EQ(rig.Rotation("tail"), 180.0f);
}

TEST(SkeletonAnimationState, EmptyAnimationFadesBackToTheSetupPose) {
  platform::HeadlessHost host;
  Rig rig;
  rig.state.SetAnimation(0, "idle", false);
  rig.Run(0.5f);
  EXPECT_NEAR(rig.Rotation("head"), 110.0f, 1e-3f);
  rig.state.SetEmptyAnimation(0, 0.2f);
  rig.Run(0.1f);
  // idle has moved on to 0.6 s (16 degrees) and weighs one half.
  EXPECT_NEAR(rig.Rotation("head"), 90.0f + 16.0f * 0.5f, 1e-3f);
  // 0.25 s in all, past the 0.2 s fade: the empty animation then removes itself and leaves the
  // track free.
  rig.Run(0.15f);
  EXPECT_FLOAT_EQ(rig.Rotation("head"), 90.0f);
  EXPECT_EQ(rig.state.GetCurrent(0), nullptr);
}

TEST(SkeletonAnimationState, HigherTracksPlayOverLowerOnes) {
  platform::HeadlessHost host;
  Rig rig;
  rig.state.SetAnimation(0, "idle", true);
  rig.state.SetAnimation(1, "wag", true);
  rig.Run(0.25f);
  // Idle on track 0 moves the head half way, by 10 degrees, and wag on track 1 still moves the
  // tail.
  EXPECT_NEAR(rig.Rotation("head"), 100.0f, 1e-3f);
  EXPECT_NEAR(rig.Rotation("tail"), 195.0f, 1e-3f);
}

TEST(SkeletonAnimationState, CallbacksMayChangeTheTracks) {
  platform::HeadlessHost host;
  Rig rig;
  int completions = 0;
  rig.state.onComplete.Add([&](TrackEntry& e) {
    ++completions;
    // Tracks are changed from inside the callback, while the state is still being stepped. Wag
    // completes at 0.4 s and eat 0.5 s later, so both fall within the 1 s run.
    if (e.animationName() == "wag") rig.state.SetAnimation(0, "eat", false);
    if (e.animationName() == "eat") rig.state.ClearTracks();
  });
  auto wag = rig.state.SetAnimation(0, "wag", false);
  rig.Run(1.0f);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(rig.state.GetCurrent(0), nullptr);
  EXPECT_TRUE(wag->hasEnded());
  wag->timeScale = 3.0f;  // an ended handle is still safe to touch
}

}  // namespace
