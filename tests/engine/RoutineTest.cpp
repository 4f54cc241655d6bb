/*
 * Checks when coroutine routines start, resume, end and are released, by stepping a headless
 * engine frame by frame. Each test builds its own host, hands its routines pointers to local
 * counters, flags or a journal, steps a known number of frames and compares what was written. A
 * routine runs up to its first wait inside the start call, so expected counts include that first
 * run. For stops, the tests look for a count that no longer grows and for a guard inside the
 * coroutine frame reporting that the frame was destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "platform/headless/HeadlessHost.h"

using engine::GameObject;
using engine::Routine;
using engine::Time;

namespace {

using Journal = std::vector<std::string>;

// Sets a flag when the frame that holds it is destroyed, so a test can see a stop really
// released the routine.
struct FrameGuard {
  // Points outside the coroutine frame, so the flag has to outlive the routine, or the destructor
  // would write to a dead variable.
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

// Writes "update <frame>" into the journal so routine resumptions can be placed around Update.
class Ticker : public engine::Component {
 public:
  // The journal is borrowed, so it has to stay alive as long as frames are stepped.
  explicit Ticker(Journal* j) : journal(j) {}
  void Update() override { journal->push_back("update " + std::to_string(Time::frameCount())); }
  void LateUpdate() override { journal->push_back("late " + std::to_string(Time::frameCount())); }
  Journal* journal;
};

// Adds nothing to Component; it is the owner that routines are tied to, and has nothing to do with
// the HeadlessHost that drives the frames.
class Host : public engine::Component {};

// Counts once in the start call and once per resumption, so after n stepped frames the count is n
// + 1. The loop has no exit: the guard reports only when the suspended frame is destroyed from
// outside.
Routine Counter(int* count, bool* destroyed) {
  FrameGuard guard{destroyed};
  for (;;) {
    ++*count;
    co_await engine::NextFrame();
  }
}

TEST(Routine, RealTimeWaitFinishesAtTwoSecondsWhileTimeIsFrozen) {
  platform::HeadlessHost host;
  Time::SetTimeScale(0.0f);
  bool done = false;
  double finishedAt = -1;
  const double start = Time::realtimeSinceStartup();
  // State comes in as parameters, not captures. Parameters are copied into the coroutine frame,
  // while captures would live in the temporary lambda, which is gone before the first resumption.
  engine::StartGlobalRoutine([](bool* d, double* at) -> Routine {
    co_await engine::WaitForSecondsRealtime(2.0f);
    *d = true;
    *at = Time::realtimeSinceStartup();
  }(&done, &finishedAt));
  // The limit of 400 frames, about 6.7 s at 60 frames per second, makes a wait that never ends
  // fail instead of hanging the run.
  ASSERT_TRUE(host.StepUntil([&] { return done; }, 400));
  EXPECT_GE(finishedAt - start, 2.0 - 1e-6);
  // The wait can only be noticed on a frame, so it may end up to one frame late but no later; the
  // 1e-6 absorbs rounding.
  EXPECT_LT(finishedAt - start, 2.0 + host.deltaTime() + 1e-6);
}

TEST(Routine, GameTimeWaitDoesNotFinishWhileTimeIsFrozen) {
  platform::HeadlessHost host;
  Time::SetTimeScale(0.0f);
  bool done = false;
  engine::StartGlobalRoutine([](bool* d) -> Routine {
    co_await engine::WaitForSeconds(2.0f);
    *d = true;
  }(&done));
  // Ten seconds of real time pass here, five times the wait, and none of it may count.
  host.Step(600);
  EXPECT_FALSE(done);
  Time::SetTimeScale(1.0f);
  // Only time after the unfreeze counts: 1.9 s is still short of 2.0, and 0.2 s more makes 2.1.
  host.StepSeconds(1.9);
  EXPECT_FALSE(done);
  host.StepSeconds(0.2);
  EXPECT_TRUE(done);
}

TEST(Routine, RunsAtOnceUntilItsFirstSuspension) {
  platform::HeadlessHost host;
  Journal j;
  engine::StartGlobalRoutine([](Journal* j) -> Routine {
    j->push_back("a");
    co_await engine::NextFrame();
    j->push_back("b");
  }(&j));
  // No frame has been stepped yet, so "a" can only come from the start call itself.
  EXPECT_EQ(j, (Journal{"a"}));
  host.Step();
  EXPECT_EQ(j, (Journal{"a", "b"}));
}

TEST(Routine, NextFrameResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
  platform::HeadlessHost host;
  Journal j;
  GameObject::Create("ticker")->AddComponent<Ticker>(&j);
  host.Step();  // the ticker starts
  // Drops what the ticker wrote in frame 1, so the expected journal begins with frame 2.
  j.clear();
  engine::StartGlobalRoutine([](Journal* j) -> Routine {
    co_await engine::NextFrame();
    j->push_back("next " + std::to_string(Time::frameCount()));
    co_await engine::EndOfFrame();
    j->push_back("end " + std::to_string(Time::frameCount()));
    // Awaited while frame 2 is already at its end, so it has to resume at the end of frame 3 and
    // not a second time in frame 2.
    co_await engine::EndOfFrame();
    j->push_back("end " + std::to_string(Time::frameCount()));
  }(&j));
  host.Step(2);
  EXPECT_EQ(j, (Journal{"update 2", "next 2", "late 2", "end 2", "update 3", "late 3", "end 3"}));
}

TEST(Routine, ReusableGameTimeWaitServesManyAwaits) {
  platform::HeadlessHost host;
  int ticks = 0;
  // Both loops await this one const object at the same time, so the time waited has to be kept per
  // await; kept in the object, the two would disturb each other.
  const engine::WaitForSeconds shared(0.5f);
  auto loop = [](const engine::WaitForSeconds* w, int* t) -> Routine {
    for (;;) {
      co_await *w;
      ++*t;
    }
  };
  engine::StartGlobalRoutine(loop(&shared, &ticks));
  engine::StartGlobalRoutine(loop(&shared, &ticks));
  host.StepSeconds(1.51);
  // Each loop wakes at about 0.5, 1.0 and 1.5 s: three ticks times two routines.
  EXPECT_EQ(ticks, 6);
}

TEST(Routine, ConditionWaitsFollowThePredicate) {
  struct Case {
    bool until;
    // The value that keeps the wait going: false for WaitUntil, true for WaitWhile. Flipping the
    // flag ends either one.
    bool startValue;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    platform::HeadlessHost host;
    bool flag = c.startValue;
    bool done = false;
    engine::StartGlobalRoutine([](bool until, bool* f, bool* d) -> Routine {
      if (until) {
        co_await engine::WaitUntil([f] { return *f; });
      } else {
        co_await engine::WaitWhile([f] { return *f; });
      }
      *d = true;
    }(c.until, &flag, &done));
    host.Step(5);
    EXPECT_FALSE(done) << c.until;
    flag = !flag;
    host.Step();
    EXPECT_TRUE(done) << c.until;
  }
}

TEST(Routine, AwaitedRoutineRunsInsideAndTheParentResumesWhenItEnds) {
  platform::HeadlessHost host;
  Journal j;
  auto child = [](Journal* j) -> Routine {
    j->push_back("child start");
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    j->push_back("child end");
  };
  // The child is taken by value, so the parent's frame holds its own copy of the lambda when it
  // calls it.
  engine::StartGlobalRoutine([](Journal* j, auto child) -> Routine {
    j->push_back("parent start");
    co_await child(j);
    j->push_back("parent end " + std::to_string(Time::frameCount()));
  }(&j, child));
  EXPECT_EQ(j, (Journal{"parent start", "child start"}));
  host.Step(3);
  // The child's two waits end in frames 1 and 2, and the parent goes on in that same frame 2. The
  // third step shows that nothing runs again.
  EXPECT_EQ(j, (Journal{"parent start", "child start", "child end", "parent end 2"}));
}

TEST(Routine, AwaitsAnAsynchronousOperationAndAnotherRoutine) {
  platform::HeadlessHost host;
  auto op = std::make_shared<engine::AsyncOperation>();
  bool opDone = false;
  bool otherDone = false;
  auto waiter = engine::StartGlobalRoutine([](engine::AsyncOperationPtr op, bool* d) -> Routine {
    co_await op;
    *d = true;
  }(op, &opDone));
  engine::StartGlobalRoutine([](engine::RoutineHandle h, bool* d) -> Routine {
    // Waits on the first routine through its handle, which makes a chain: the operation ends the
    // waiter, and the waiter's end releases this one.
    co_await h;
    *d = true;
  }(waiter, &otherDone));
  host.Step(3);
  EXPECT_FALSE(opDone);
  op->Finish();
  // One frame lets the waiter see the finished operation; the routine that waits for the waiter is
  // given one more.
  host.Step();
  EXPECT_TRUE(opDone);
  host.Step();
  EXPECT_TRUE(otherDone);
}

TEST(Routine, DisablingOrDestroyingTheOwnerStopsItsRoutines) {
  enum class End { DisableComponent, DeactivateObject, DeactivateParent, DestroyObject };
  for (End end : {End::DisableComponent, End::DeactivateObject, End::DeactivateParent, End::DestroyObject}) {
    platform::HeadlessHost host;
    auto* parent = GameObject::Create("parent");
    auto* go = GameObject::Create("owner", parent);
    auto* owner = go->AddComponent<Host>();
    int count = 0;
    bool destroyed = false;
    auto handle = engine::StartRoutine(owner, Counter(&count, &destroyed));
    host.Step(2);
    // One count from the start call and one for each of the two frames.
    EXPECT_EQ(count, 3);
    switch (end) {
      case End::DisableComponent: owner->SetEnabled(false); break;
      case End::DeactivateObject: go->SetActive(false); break;
      case End::DeactivateParent: parent->SetActive(false); break;
      case End::DestroyObject: GameObject::Destroy(go); break;
    }
    // From here on only the handle, the count and the flag are read in the destroy case, since the
    // object and its component may be gone.
    host.Step(3);
    EXPECT_EQ(count, 3) << static_cast<int>(end);
    EXPECT_TRUE(destroyed) << static_cast<int>(end);
    EXPECT_FALSE(engine::IsRoutineRunning(handle));
    // Only the disabled component is brought back, to show that enabling it does not resume or
    // restart the old routine.
    if (end == End::DisableComponent) {
      owner->SetEnabled(true);
      host.Step(2);
      EXPECT_EQ(count, 3) << "a stopped routine does not come back with its owner";
    }
  }
}

TEST(Routine, RefusesToStartOnAnInactiveOwner) {
  platform::HeadlessHost host;
  auto* go = GameObject::Create("sleeping");
  auto* owner = go->AddComponent<Host>();
  go->SetActive(false);
  int count = 0;
  bool destroyed = false;
  // Calling Counter only creates the routine; its body first runs when it is started. A refused
  // start therefore leaves the count at 0, without even the run up to the first wait.
  auto handle = engine::StartRoutine(owner, Counter(&count, &destroyed));
  EXPECT_FALSE(handle);
  host.Step();
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Warning, "Routine not started"));
}

TEST(Routine, StopsByHandleFromOutsideFromAnotherRoutineAndFromItself) {
  platform::HeadlessHost host;
  auto* owner = GameObject::Create("owner")->AddComponent<Host>();
  int a = 0, b = 0, c = 0;
  bool aGone = false, bGone = false, cGone = false;
  auto ha = engine::StartRoutine(owner, Counter(&a, &aGone));
  auto hb = engine::StartRoutine(owner, Counter(&b, &bGone));
  engine::StopRoutine(ha);
  // Checked before any frame is stepped: stopping a suspended routine from outside destroys its
  // frame within the call.
  EXPECT_TRUE(aGone);
  engine::StartGlobalRoutine([](engine::RoutineHandle victim) -> Routine {
    co_await engine::NextFrame();
    engine::StopRoutine(victim);
  }(hb));
  // Declared ahead of the start because the routine gets its address. The handle is assigned only
  // when the start call returns, so the routine has to wait a frame before it reads it.
  engine::RoutineHandle self;
  self = engine::StartGlobalRoutine([](engine::RoutineHandle* me, int* n, bool* gone) -> Routine {
    FrameGuard guard{gone};
    co_await engine::NextFrame();
    ++*n;
    engine::StopRoutine(*me);
    ++*n;  // runs on to the next suspension, then is gone
    co_await engine::NextFrame();
    ++*n;
  }(&self, &c, &cGone));
  // In frame 1 the second counter resumes and is then stopped, and the third routine stops itself.
  // The other two frames would expose a late resumption.
  host.Step(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);  // resumed in that frame before the stopper, never after
  EXPECT_TRUE(bGone);
  EXPECT_EQ(c, 2);
  EXPECT_TRUE(cGone);
  EXPECT_FALSE(engine::IsRoutineRunning(self));
}

TEST(Routine, StopAllStopsOnlyThatOwnersRoutines) {
  // Before the host: the routine still running writes its flag when the engine goes.
  int a = 0, b = 0, c = 0;
  bool ga = false, gb = false, gc = false;
  platform::HeadlessHost host;
  auto* first = GameObject::Create("first")->AddComponent<Host>();
  auto* second = GameObject::Create("second")->AddComponent<Host>();
  engine::StartRoutine(first, Counter(&a, &ga));
  engine::StartRoutine(first, Counter(&b, &gb));
  engine::StartRoutine(second, Counter(&c, &gc));
  engine::StopAllRoutines(first);
  host.Step(2);
  EXPECT_TRUE(ga && gb);
  EXPECT_FALSE(gc);
  // The second owner's routine is untouched: one count at the start and two from the frames.
  EXPECT_EQ(c, 3);
}

TEST(Routine, ExceptionIsLoggedAndEndsTheRoutineAndItsParent) {
  platform::HeadlessHost host;
  bool parentResumed = false;
  auto failing = []() -> Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("bad chart");
  };
  auto handle = engine::StartGlobalRoutine([](bool* resumed, auto failing) -> Routine {
    // The child throws in frame 1, while the parent is suspended here. The parent is ended as well
    // and never gets to the line that sets its flag.
    co_await failing();
    *resumed = true;
  }(&parentResumed, failing));
  host.Step(2);
  EXPECT_FALSE(parentResumed);
  EXPECT_FALSE(engine::IsRoutineRunning(handle));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "bad chart"));
}

TEST(Routine, EngineTeardownReleasesWaitingRoutines) {
  // Both variables sit outside the inner block because the guard writes its flag while the host is
  // being destroyed, when the block's own later locals are already gone.
  bool destroyed = false;
  int count = 0;
  {
    platform::HeadlessHost host;
    auto* owner = GameObject::Create("owner")->AddComponent<Host>();
    engine::StartRoutine(owner, Counter(&count, &destroyed));
    host.Step();
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
