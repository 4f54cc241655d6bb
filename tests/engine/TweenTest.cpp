/*
 * Tests easing functions, animation curves, single tweens and sequences. Tweens are created
 * through a shared service, which advances them as the headless host steps and drops them once
 * they end, are killed or lose their object. Frames are mostly a tenth of a second long, so an
 * expected value can be worked out from the number of steps. Tweens can be found again by an id or
 * by their target, and a kept tween can be replayed. ActiveCount is used to show that nothing is
 * left running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "platform/headless/HeadlessHost.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tweens;
using engine::Vector2;

namespace {

// Wide enough for the rounding that builds up when 0.1f is added frame after frame.
constexpr float kEps = 1e-4f;

// Tenth-of-a-second frames keep the expected values readable.
platform::HeadlessHost::Options TenthFrames() {
  platform::HeadlessHost::Options o;
  o.deltaTime = 0.1f;
  return o;
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                 Ease::InQuart, Ease::OutQuart, Ease::OutExpo, Ease::OutBack, Ease::OutElastic}) {
    EXPECT_NEAR(engine::EaseValue(e, 0.0f), 0.0f, kEps) << static_cast<int>(e);
    EXPECT_NEAR(engine::EaseValue(e, 1.0f), 1.0f, kEps) << static_cast<int>(e);
  }
}

// InOutQuad joins two half curves: at 0.25 it gives 2 * 0.0625 = 0.125, and at 0.75 the mirrored 1
// - 0.125. OutExpo at 0.5 is one less 2 to the power of -5.
TEST(Ease, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},    {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},   {Ease::OutQuart, 0.5f, 0.9375f}, {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::EaseValue(c.ease, c.t), c.expected, kEps) << static_cast<int>(c.ease);
  }
  // These two eases run past 1 before they settle, so their highest sample is checked instead of a
  // single point.
  float backPeak = 0.0f;
  float elasticPeak = 0.0f;
  for (int i = 0; i <= 100; ++i) {
    backPeak = std::max(backPeak, engine::EaseValue(Ease::OutBack, i / 100.0f));
    elasticPeak = std::max(elasticPeak, engine::EaseValue(Ease::OutElastic, i / 100.0f));
  }
  EXPECT_GT(backPeak, 1.05f);
  EXPECT_GT(elasticPeak, 1.05f);
}

TEST(AnimationCurve, EvaluatesHermitePiecesAndHoldsOutsideTheKeys) {
  // The line rises by 2 per unit of time, so 0.5 gives 1. Before the first key and after the last
  // the end values hold.
  auto linear = engine::AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_NEAR(linear.Evaluate(0.5f), 1.0f, kEps);
  EXPECT_NEAR(linear.Evaluate(-1.0f), 0.0f, kEps);
  EXPECT_NEAR(linear.Evaluate(3.0f), 4.0f, kEps);
  auto smooth = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, kEps);
  // The curve leaves its first key flat, so early on it lies below the straight line.
  EXPECT_LT(smooth.Evaluate(0.1f), 0.1f);
  // Infinite tangents make a step: the value stays at 1 until the key at time 1 is reached.
  engine::AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, INFINITY, 0}});
  EXPECT_NEAR(step.Evaluate(0.9f), 1.0f, kEps);
  engine::AnimationCurve empty;
  EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
  engine::AnimationCurve added;
  added.AddKey({1, 10});
  // AddKey returns the place of the key in time order. Time 0 goes in front of the key at time 1
  // added before it, hence index 0.
  EXPECT_EQ(added.AddKey({0, 0}), 0);
  EXPECT_NEAR(added.Evaluate(1.0f), 10.0f, kEps);
}

TEST(Tween, MoveReachesItsEndWithTheDefaultEaseAndFiresCallbacksInOrder) {
  platform::HeadlessHost host(TenthFrames());
  auto* go = GameObject::Create("mover");
  std::vector<std::string> calls;
  int updates = 0;
  Tweens::Move(go->transform(), {10, 20}, 1.0f)
      .OnStart([&] { calls.push_back("start"); })
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { calls.push_back("complete"); });
  host.Step(5);
  // OutQuad gives 0.75 at half time, so x is 7.5 of 10 and y is 15 of 20.
  EXPECT_NEAR(go->transform().position().x, 7.5f, kEps);  // OutQuad at half time
  EXPECT_NEAR(go->transform().position().y, 15.0f, kEps);
  host.Step(6);
  EXPECT_EQ(go->transform().position(), engine::Vector3(10, 20, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
  // The tween ends on the tenth frame, so the eleventh brings neither another update nor a second
  // completion.
  EXPECT_EQ(updates, 10);
  EXPECT_EQ(Tweens::Instance().ActiveCount(), 0);
}

TEST(Tween, StartValueIsReadWhenTheDelayEnds) {
  platform::HeadlessHost host(TenthFrames());
  auto* go = GameObject::Create("late");
  Tweens::LocalMoveX(go->transform(), 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  host.Step(3);
  // The object is moved at 0.3 s, while the delay is still running. A tween that had read its
  // start when it was created would pull it back from 4.
  go->transform().SetLocalPosition({4, 0, 0});
  host.Step(2);
  EXPECT_NEAR(go->transform().localPosition().x, 4.0f, kEps);
  host.Step(5);
  // Half way from 4 to 10 is 7.
  EXPECT_NEAR(go->transform().localPosition().x, 7.0f, kEps);
}

// A yoyo runs every second pass backwards, so an even number of passes ends at 0 and an odd number
// at 1. With -1 loops it has no end: after 100.4 s it is 0.4 into a forward pass. The frame counts
// 21 and 31 go one past the end, so the last pass is surely over.
TEST(Tween, LoopsRestartOrGoBackAndForth) {
  struct Case {
    int loops;
    LoopType type;
    int frames;
    float expected;
    bool done;
  };
  const Case cases[] = {
      {3, LoopType::Restart, 25, 0.5f, false}, {3, LoopType::Restart, 31, 1.0f, true},
      {2, LoopType::Yoyo, 15, 0.5f, false},    {2, LoopType::Yoyo, 21, 0.0f, true},
      {3, LoopType::Yoyo, 31, 1.0f, true},     {-1, LoopType::Yoyo, 1004, 0.4f, false},
  };
  for (const Case& c : cases) {
    platform::HeadlessHost host(TenthFrames());
    float value = -1.0f;
    int completes = 0;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completes; });
    host.Step(c.frames);
    EXPECT_NEAR(value, c.expected, 1e-3f) << c.loops << " loops, " << c.frames << " frames";
    // OnComplete fires once after the last pass, not after each pass.
    EXPECT_EQ(completes, c.done ? 1 : 0) << c.loops << " loops, " << c.frames << " frames";
  }
}

TEST(Tween, RealTimeTweensIgnoreTheTimeScale) {
  platform::HeadlessHost host(TenthFrames());
  float game = 0.0f;
  float real = 0.0f;
  Tweens::Value(0, 1, 1.0f, [&](float v) { game = v; }).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on real time, so it reaches 0.5 while its twin stands still at
  // time scale 0.
  Tweens::Value(0, 1, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
  engine::Time::SetTimeScale(0.0f);
  host.Step(5);
  EXPECT_NEAR(game, 0.0f, kEps);
  EXPECT_NEAR(real, 0.5f, kEps);
}

TEST(Tween, CustomEaseFromAFunctionOrACurve) {
  platform::HeadlessHost host(TenthFrames());
  float byFunction = 0.0f;
  float byCurve = 0.0f;
  // At half time the function gives 0.125, so the value is 1.25 of 10. The curve rises only to 0.5
  // and gives 0.25 there, so the value is 2.5.
  Tweens::Value(0, 10, 1.0f, [&](float v) { byFunction = v; }).SetEase([](float t) { return t * t * t; });
  Tweens::Value(0, 10, 1.0f, [&](float v) { byCurve = v; }).SetEase(engine::AnimationCurve::Linear(0, 0, 1, 0.5f));
  host.Step(5);
  EXPECT_NEAR(byFunction, 1.25f, kEps);
  EXPECT_NEAR(byCurve, 2.5f, kEps);
}

TEST(Tween, ValueKindsInterpolate) {
  platform::HeadlessHost host(TenthFrames());
  int count = 0;
  engine::Color color;
  engine::Vector3 scale;
  auto* go = GameObject::Create("scaled");
  Tweens::FromTo<int>(
      nullptr, 0, 9, [&](int v) { count = v; }, 1.0f)
      .SetEase(Ease::Linear);
  Tweens::FromTo<engine::Color>(
      nullptr, engine::Color::Black(), engine::Color::White(), [&](engine::Color c) { color = c; }, 1.0f)
      .SetEase(Ease::Linear);
  Tweens::Scale(go->transform(), 3.0f, 1.0f).SetEase(Ease::Linear);
  host.Step(5);
  EXPECT_EQ(count, 5);  // 4.5 rounds away from zero
  EXPECT_NEAR(color.r, 0.5f, kEps);
  // Black and white are both opaque, so alpha stays at 1 while the other channels move.
  EXPECT_NEAR(color.a, 1.0f, kEps);
  scale = go->transform().localScale();
  // A single number scales the axes alike: half way from 1 to 3 is 2.
  EXPECT_NEAR(scale.x, 2.0f, kEps);
  EXPECT_NEAR(scale.z, 2.0f, kEps);
}

// The way round is at most half a turn, and the angle is not wrapped while it moves. From 350 to
// 10 it goes up by 20 and passes 360. From -90 to 180 the direct difference is 270, so it goes
// down by 90 instead and passes -135.
TEST(Tween, RotationTakesTheShortestWay) {
  struct Case {
    float from;
    float to;
    float halfway;
  };
  for (const Case& c : {Case{350, 10, 360}, Case{10, 350, 0}, Case{270, 0, 315}, Case{-90, 180, -135}}) {
    platform::HeadlessHost host(TenthFrames());
    auto* go = GameObject::Create("spinner");
    go->transform().SetLocalRotation(c.from);
    if (c.to == 0) {
      Tweens::RotateToZero(go->transform(), 1.0f).SetEase(Ease::Linear);
    } else {
      Tweens::LocalRotate(go->transform(), c.to, 1.0f).SetEase(Ease::Linear);
    }
    host.Step(5);
    EXPECT_NEAR(go->transform().localRotation(), c.halfway, 1e-3f) << c.from << " to " << c.to;
    host.Step(6);
    // Compared as a difference of angles, because an unwrapped end such as 370 is the same
    // direction as 10.
    EXPECT_NEAR(engine::mathf::DeltaAngle(go->transform().localRotation(), c.to), 0.0f, 1e-3f);
  }
}

// Destroying the object ends its tween as a kill does, not as a completion, so OnComplete stays
// silent for the 20 frames that would have finished it.
TEST(Tween, DiesWithoutCallbacksWhenItsObjectIsDestroyed) {
  platform::HeadlessHost host(TenthFrames());
  auto* go = GameObject::Create("doomed");
  bool completed = false;
  // The handle can still be asked after the tween is gone and then says it is not active.
  auto handle = engine::TweenHandle(Tweens::Move(go->transform(), {5, 5}, 1.0f).OnComplete([&] { completed = true; }));
  host.Step(2);
  GameObject::Destroy(go);
  host.Step(20);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(handle.IsActive());
  EXPECT_EQ(Tweens::Instance().ActiveCount(), 0);
}

// Four equal tweens with different ids show that each call touches only its own and returns how
// many it found.
TEST(Tween, ByIdKillCompletePauseAndResume) {
  platform::HeadlessHost host(TenthFrames());
  float killed = 0, killedDone = 0, completed = 0, paused = 0;
  std::vector<std::string> calls;
  auto make = [&](float* out, const char* id) {
    // The pointers are captured by value because the callbacks run long after make has returned
    // and its parameters are gone.
    Tweens::Value(0, 1, 1.0f, [out](float v) { *out = v; }).SetEase(Ease::Linear).SetId(id).OnComplete([&calls, id] {
      calls.push_back(id);
    });
  };
  make(&killed, "kill");
  make(&killedDone, "killDone");
  make(&completed, "shopTweenId");
  make(&paused, "ProcessResult");
  host.Step(2);
  EXPECT_EQ(Tweens::Kill("kill"), 1);
  // With true, the tween jumps to its end value and fires OnComplete before it goes. A plain Kill
  // leaves the value where it was and fires nothing.
  EXPECT_EQ(Tweens::Kill("killDone", true), 1);
  EXPECT_EQ(Tweens::Complete("shopTweenId"), 1);
  EXPECT_EQ(Tweens::Pause("ProcessResult"), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"killDone", "shopTweenId"}));
  EXPECT_NEAR(killedDone, 1.0f, kEps);
  EXPECT_NEAR(completed, 1.0f, kEps);
  EXPECT_FALSE(Tweens::IsTweening("kill"));
  EXPECT_TRUE(Tweens::IsTweening("ProcessResult"));
  host.Step(3);
  EXPECT_NEAR(killed, 0.2f, kEps);
  EXPECT_NEAR(paused, 0.2f, kEps);
  EXPECT_EQ(Tweens::Resume("ProcessResult"), 1);
  host.Step(3);
  // The three frames spent paused don't count: 0.2 before the pause and 0.3 after it give 0.5.
  EXPECT_NEAR(paused, 0.5f, kEps);
  EXPECT_EQ(Tweens::Kill("unknown id"), 0);
}

// An id and a target are separate ways to select. The transform is the target of the move, while
// the object pointer is only the id of the value tween, so each kill finds exactly one. Tweens on
// the other object are left alone.
TEST(Tween, ObjectIdsAndTargetsSelectTheirTweens) {
  platform::HeadlessHost host(TenthFrames());
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  Tweens::MoveX(a->transform(), 5, 1.0f);
  Tweens::Value(0, 1, 1.0f, [](float) {}).SetId(a);
  Tweens::MoveX(b->transform(), 5, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(&a->transform()));
  EXPECT_EQ(Tweens::KillTarget(&a->transform()), 1);
  EXPECT_EQ(Tweens::Kill(a), 1);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(Tweens::IsTweening(&b->transform()));
}

// Each rearm kills the waiting call before it makes a new one, and the frames between are shorter
// than the delay, so only the last call survives to fire.
TEST(Tween, DelayedCallKillAndRearmDebounces) {
  platform::HeadlessHost host(TenthFrames());
  std::vector<std::int64_t> firedOnFrame;
  auto rearm = [&] {
    Tweens::Kill("OnAudioDeviceChanged");
    Tweens::DelayedCall(
        0.25f, [&] { firedOnFrame.push_back(engine::Time::frameCount()); }, true)
        .SetId("OnAudioDeviceChanged");
  };
  engine::Time::SetTimeScale(0.0f);  // real-time calls run regardless
  for (int i = 0; i < 4; ++i) {
    rearm();
    host.Step();
  }
  EXPECT_TRUE(firedOnFrame.empty());
  host.Step(5);
  ASSERT_EQ(firedOnFrame.size(), 1u);
  // The last arming happens before frame 4, so frame 4 brings it to 0.1 s, frame 5 to 0.2 s and
  // frame 6 past 0.25 s.
  EXPECT_EQ(firedOnFrame[0], 4 + 2);  // 0.25 s after the last arming, on tenth-second frames
}

// A repeating call must fire on the same frames as a call that schedules its successor each time
// it fires. The chain starts counting afresh at the frame it fired on, so time past the period is
// not carried over.
TEST(Tween, RepeatingCallFiresOnTheFramesOfAChainOfDelayedCalls) {
  struct Case {
    const char* name;
    double deltaTime;
    float period;
    bool realTime;
  };
  const Case cases[] = {
      {"tenth-second frames, a period between frames", 0.1, 0.35f, false},
      {"sixtieth frames, one real second at a stopped time scale", 1.0 / 60.0, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessHost::Options o;
    o.deltaTime = c.deltaTime;
    platform::HeadlessHost host(o);
    if (c.realTime) engine::Time::SetTimeScale(0.0f);
    std::vector<std::int64_t> chained, repeated;
    // A std::function and not auto, because the lambda has to name itself to pass itself on.
    std::function<void()> next = [&] {
      chained.push_back(engine::Time::frameCount());
      Tweens::DelayedCall(c.period, next, c.realTime);
    };
    Tweens::DelayedCall(c.period, next, c.realTime);
    Tweens::RepeatingCall(
        c.period, [&] { repeated.push_back(engine::Time::frameCount()); }, c.realTime);
    // Runs for five and a half periods, so the end does not fall right on a call.
    host.Step(static_cast<int>(5.5 * c.period / c.deltaTime));
    EXPECT_GE(repeated.size(), 4u);
    EXPECT_EQ(repeated, chained);
    // The chain keeps one call alive at a time, the repeating call is one tween all along.
    EXPECT_EQ(Tweens::Instance().ActiveCount(), 2);
  }
}

TEST(Tween, RepeatingCallEndsWhenKilledEvenFromItsOwnCall) {
  platform::HeadlessHost host(TenthFrames());
  int calls = 0;
  Tweens::RepeatingCall(0.15f, [&] {
    // Killing the tween from within its own callback has to be allowed, and no further call may
    // follow in the frames that remain.
    if (++calls == 3) Tweens::Kill("Ticker");
  }).SetId("Ticker");
  host.Step(20);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(Tweens::IsTweening("Ticker"));

  int outside = 0;
  // Every second tenth-second frame.
  Tweens::RepeatingCall(0.15f, [&] { ++outside; }).SetId("Ticker");
  host.Step(5);
  // The id is used a second time, so a count of 1 also shows that the first ticker has left
  // nothing behind.
  EXPECT_EQ(Tweens::Kill("Ticker"), 1);
  host.Step(20);
  // Five frames give calls on the second and the fourth. Carrying the extra 0.05 s over would have
  // given three.
  EXPECT_EQ(outside, 2);
  EXPECT_EQ(Tweens::Instance().ActiveCount(), 0);
}

// The replayed tween is compared frame by frame with a new one that does the same move on a second
// object.
TEST(Tween, AReplayedTweenPlaysAsANewOneWouldFromWhereTheValueIsNow) {
  platform::HeadlessHost host(TenthFrames());
  engine::Transform& kept = GameObject::Create("Kept")->transform();
  engine::Transform& fresh = GameObject::Create("Fresh")->transform();
  int completions = 0;
  engine::Tween& tween = Tweens::MoveX(kept, 1.0f, 0.4f).OnComplete([&] { ++completions; });
  // Whoever replays a tween keeps it: the service lets go of it once it has ended.
  const std::shared_ptr<engine::Tween> owned = tween.shared_from_this();
  // Six frames are more than the 0.4 s needed, so the tween has ended before the first replay.
  host.Step(6);
  ASSERT_EQ(completions, 1);
  struct Case {
    const char* name;
    bool killFirst;
    int replays;
  };
  const Case cases[] = {{"ended", false, 1}, {"killed this frame", true, 1}, {"replayed twice in a frame", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves both objects away from where the tween first began, so a replay that kept its old
    // start value would differ on the first frames.
    kept.SetPosition({-1.0f, 0.0f, 0.0f});
    fresh.SetPosition({-1.0f, 0.0f, 0.0f});
    if (c.killFirst) tween.Kill();
    for (int i = 0; i < c.replays; ++i) Tweens::Replay(tween);
    Tweens::MoveX(fresh, 1.0f, 0.4f);
    // One replayed and one new tween. Replaying twice in a frame must not enter the tween twice.
    EXPECT_EQ(Tweens::Instance().ActiveCount(), 2);
    for (int frame = 0; frame < 6; ++frame) {
      host.Step();
      EXPECT_FLOAT_EQ(kept.position().x, fresh.position().x) << frame;
    }
    EXPECT_FLOAT_EQ(kept.position().x, 1.0f);
  }
  // One completion from the first run and one from each of the three cases, including the one that
  // replays twice.
  EXPECT_EQ(completions, 4);
}

TEST(Tween, PausedDelayedCallResumesWhereItStopped) {
  platform::HeadlessHost host(TenthFrames());
  bool fired = false;
  Tweens::DelayedCall(0.5f, [&] { fired = true; }).SetId("TWEEN_ID_START_DELAY");
  host.Step(3);
  Tweens::Pause("TWEEN_ID_START_DELAY");
  host.Step(10);
  EXPECT_FALSE(fired);
  // Ten paused frames leave the elapsed time at 0.3 s. After Resume one frame gives 0.4 s, which
  // is too early, and the next reaches 0.5 s.
  EXPECT_NEAR(Tweens::Find("TWEEN_ID_START_DELAY")->Elapsed(), 0.3, 1e-4);
  Tweens::Resume("TWEEN_ID_START_DELAY");
  host.Step(1);
  EXPECT_FALSE(fired);
  host.Step(1);
  EXPECT_TRUE(fired);
}

// The first value fills 0 to 1 s and the joined one starts along with it and ends at 0.5 s. The
// interval then runs to 1.5 s and the last value to 2 s. An inserted callback sits at its absolute
// time and does not lengthen the sequence.
TEST(Sequence, PlaysAppendedJoinedAndInsertedPartsOnOneTimeline) {
  platform::HeadlessHost host(TenthFrames());
  float a = 0, b = 0, c = 0;
  std::vector<std::string> calls;
  auto& seq = Tweens::CreateSequence();
  seq.Append(Tweens::Value(0, 1, 1.0f, [&](float v) { a = v; }).SetEase(Ease::Linear))
      .Join(Tweens::Value(0, 2, 0.5f, [&](float v) { b = v; }).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .Append(Tweens::Value(0, 1, 0.5f, [&](float v) { c = v; }).SetEase(Ease::Linear))
      .AppendCallback([&] { calls.push_back("end"); })
      .InsertCallback(0.25f, [&] { calls.push_back("quarter"); });
  seq.OnComplete([&] { calls.push_back("sequence"); });
  EXPECT_NEAR(seq.duration(), 2.0f, kEps);
  host.Step(3);
  EXPECT_NEAR(a, 0.3f, kEps);
  // The joined value takes 0.5 s to reach 2, so 0.3 s gives 0.6 of 2.
  EXPECT_NEAR(b, 1.2f, kEps);
  EXPECT_EQ(calls, (std::vector<std::string>{"quarter"}));
  host.Step(5);
  // At 0.8 s the joined part has ended and holds its end value, and the last part has not begun.
  EXPECT_NEAR(a, 0.8f, kEps);
  EXPECT_NEAR(b, 2.0f, kEps);
  EXPECT_NEAR(c, 0.0f, kEps);
  host.Step(8);
  // 1.6 s is 0.1 s into the last part, which is a fifth of its half second.
  EXPECT_NEAR(c, 0.2f, kEps);
  EXPECT_EQ(calls, (std::vector<std::string>{"quarter"}));
  host.Step(5);
  EXPECT_NEAR(c, 1.0f, kEps);
  // A callback at the very end of the timeline still comes before the sequence's own OnComplete.
  EXPECT_EQ(calls, (std::vector<std::string>{"quarter", "end", "sequence"}));
  EXPECT_EQ(Tweens::Instance().ActiveCount(), 0);
}

TEST(Sequence, RestartLoopsReplayPartsAndCallbacks) {
  platform::HeadlessHost host(TenthFrames());
  float v = 0;
  int callbacks = 0;
  auto& seq = Tweens::CreateSequence();
  seq.Append(Tweens::Value(0, 1, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear))
      .AppendCallback([&] { ++callbacks; })
      .SetLoops(3);
  host.Step(15);
  // 1.5 s is half way through the second pass, so the callback at the end of the pass has run
  // once.
  EXPECT_NEAR(v, 0.5f, kEps);
  EXPECT_EQ(callbacks, 1);
  host.Step(20);
  EXPECT_NEAR(v, 1.0f, kEps);
  EXPECT_EQ(callbacks, 3);
}

// A kept looping sequence, killed mid-loop and replayed, plays as a new one made from where the
// value is now: its parts read their start values again and its callbacks fire again.
TEST(Sequence, AReplayedSequencePlaysAsANewOneWould) {
  platform::HeadlessHost host(TenthFrames());
  engine::Transform& kept = GameObject::Create("Kept")->transform();
  engine::Transform& fresh = GameObject::Create("Fresh")->transform();
  int keptCalls = 0;
  int freshCalls = 0;
  // Builds the same endless sequence for either object: 0.3 s towards 1, a call, then 0.3 s
  // towards -0.5.
  const auto pulse = [](engine::Transform& t, int* calls) -> engine::Sequence& {
    auto& seq = Tweens::CreateSequence();
    seq.Append(Tweens::MoveX(t, 1.0f, 0.3f))
        .AppendCallback([calls] { ++*calls; })
        .Append(Tweens::MoveX(t, -0.5f, 0.3f))
        .SetLoops(-1);
    return seq;
  };
  engine::Sequence& seq = pulse(kept, &keptCalls);
  const std::shared_ptr<engine::Tween> owned = seq.shared_from_this();
  // One pass takes 0.6 s, so after 1 s the sequence is in its second pass, within the second move.
  host.Step(10);
  seq.Kill();
  host.Step();
  EXPECT_EQ(Tweens::Instance().ActiveCount(), 0);
  kept.SetPosition({3.0f, 0.0f, 0.0f});
  fresh.SetPosition({3.0f, 0.0f, 0.0f});
  // Clears the calls of the first run, so that both counters cover only the frames played side by
  // side.
  keptCalls = 0;
  Tweens::Replay(seq);
  pulse(fresh, &freshCalls);
  // 1.4 s covers two full passes and the start of a third, with calls at 0.3 s and 0.9 s.
  for (int frame = 0; frame < 14; ++frame) {
    host.Step();
    EXPECT_NEAR(kept.position().x, fresh.position().x, kEps) << frame;
  }
  EXPECT_EQ(keptCalls, freshCalls);
  EXPECT_GE(keptCalls, 2);
}

// At 0.2 s only the first move is under way. Complete must also carry the scale, which has not
// started, to its end and run the callback once.
TEST(Sequence, CompleteByIdJumpsToTheEndOfEveryPart) {
  platform::HeadlessHost host(TenthFrames());
  auto* go = GameObject::Create("panel");
  int callbacks = 0;
  auto& seq = Tweens::CreateSequence();
  seq.Append(Tweens::LocalMoveX(go->transform(), 3, 1.0f))
      .Append(Tweens::Scale(go->transform(), 2.0f, 1.0f))
      .AppendCallback([&] { ++callbacks; })
      .SetId("CountdownListener");
  host.Step(2);
  EXPECT_EQ(Tweens::Complete("CountdownListener"), 1);
  EXPECT_NEAR(go->transform().localPosition().x, 3.0f, kEps);
  EXPECT_NEAR(go->transform().localScale().x, 2.0f, kEps);
  EXPECT_EQ(callbacks, 1);
  // Steps past the sequence's natural end to show that the completed sequence does not play on and
  // call back again.
  host.Step(30);
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
