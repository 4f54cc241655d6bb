/*
 * Tests the store that recycles coroutine frames for routines and tasks. The tests start
 * coroutines, step the host and compare the store's counters: inUse must fall back to zero, and
 * fromHeap must stop growing once frames can be reused. The last test lets frames outlive their
 * engine.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>

#include "engine/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineFrames.h"
#include "engine/routine/Task.h"
#include "engine/routine/Waits.h"
#include "platform/headless/HeadlessHost.h"

using engine::Routine;
using engine::RoutineFrames;
using engine::Task;

namespace {

// Reads the current engine's store, so a host must be alive.
RoutineFrames::Stats Frames() {
  return engine::Engine::Current().Get<RoutineFrames>().stats();
}

Routine Beat(int* runs) {
  co_await engine::WaitForSeconds(0.05f);
  ++*runs;
}

Task<int> Later(int value) {
  co_await engine::NextFrame();
  co_return value + 1;
}

// Later returns its argument plus one, so the result is 2 + 11 = 13.
Routine Nested(int* result) {
  *result = co_await Later(1);
  co_await engine::NextFrame();
  *result += co_await Later(10);
}

TEST(RoutineFrames, ARoutineStartedEveryBeatReusesTheFrameItsLastRunGaveUp) {
  platform::HeadlessHost host;
  int runs = 0;
  engine::StartGlobalRoutine(Beat(&runs));
  host.StepSeconds(0.1);
  ASSERT_EQ(runs, 1);
  // Taken after one full run, when the heap has already supplied what a beat needs.
  const RoutineFrames::Stats first = Frames();
  EXPECT_EQ(first.inUse, 0u);
  for (int beat = 0; beat < 50; ++beat) {
    engine::StartGlobalRoutine(Beat(&runs));
    host.StepSeconds(0.1);
  }
  EXPECT_EQ(runs, 51);
  EXPECT_EQ(Frames().fromHeap, first.fromHeap);
  EXPECT_EQ(Frames().inUse, 0u);
}

TEST(RoutineFrames, NestedTasksAndRoutinesHoldFramesOnlyWhileTheyRun) {
  platform::HeadlessHost host;
  int result = 0;
  engine::StartGlobalRoutine(Nested(&result));
  EXPECT_EQ(Frames().inUse, 2u);  // the routine and the task it waits for
  host.Step(10);
  EXPECT_EQ(result, 13);
  const RoutineFrames::Stats settled = Frames();
  EXPECT_EQ(settled.inUse, 0u);
  engine::StartGlobalRoutine(Nested(&result));
  host.Step(10);
  // Still 13 and not 26, because the routine assigns before it adds.
  EXPECT_EQ(result, 13);
  EXPECT_EQ(Frames().fromHeap, settled.fromHeap);
}

TEST(RoutineFrames, ALargeFrameComesFromTheHeapAndStillRuns) {
  platform::HeadlessHost host;
  long sum = 0;
  engine::StartGlobalRoutine([](long* out) -> Routine {
    // The array is used after the wait, so it has to live in the frame and makes it large.
    std::array<long, 2000> big{};
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<long>(i);
    co_await engine::NextFrame();
    for (long v : big) *out += v;
  }(&sum));
  host.Step(2);
  EXPECT_EQ(sum, 1999L * 2000L / 2);
  EXPECT_EQ(Frames().inUse, 0u);
}

// A task object kept past its engine frees its frame after the store has gone; the sanitizer
// build would catch a frame going back into a dead store.
TEST(RoutineFrames, FramesFreedAfterTheEngineEndsDoNotTouchItsStore) {
  // Both are declared outside the block so that they outlive the host.
  std::optional<Task<int>> held;
  Routine neverStarted;
  {
    platform::HeadlessHost host;
    held.emplace(Later(1));
    // The null pointer is never read, because the body does not run before the routine is started.
    neverStarted = [](int* r) -> Routine { co_await Later(*r); }(nullptr);
    EXPECT_EQ(Frames().inUse, 2u);
    host.engine().Get<RoutineFrames>().Reserve(200, 8);
    EXPECT_GE(Frames().kept, 8u);
  }
  EXPECT_FALSE(held->IsCompleted());
  // The engine is gone here, so the frame cannot go back to its store.
  held.reset();
  neverStarted = Routine();
  // Frames made with no engine come from the heap and go back to it.
  std::optional<Task<int>> orphan;
  orphan.emplace([]() -> Task<int> { co_return 5; }());
  EXPECT_EQ(*orphan->Result(), 5);
  orphan.reset();
  platform::HeadlessHost next;
  EXPECT_EQ(Frames().inUse, 0u);
  // The new engine's store starts empty and inherits none of the frames reserved before.
  EXPECT_EQ(Frames().kept, 0u);
}

}  // namespace
