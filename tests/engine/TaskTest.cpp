/*
 * Exercises coroutine tasks and the work queue of the main thread under a stepped headless host. A
 * Task starts running as soon as it is called, suspends at waits that the frame loop ends, and
 * hands its result or exception to whoever awaits or reads it. Worker jobs run on another thread,
 * but the awaiting code continues on the main one. The tests also cover failures that nobody looks
 * at, and tasks left over when a routine is stopped or the engine goes away.
 */
#include <gtest/gtest.h>

#include "support/WorkerWait.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Task.h"
#include "platform/headless/HeadlessHost.h"

using engine::Routine;
using engine::Task;
using engine::Time;

namespace {

Task<int> DoubleLater(int value) {
  co_await engine::WaitForSeconds(0.1f);
  co_return value * 2;
}

// Awaits one task as a temporary and the other through a variable. The second is created only
// after the first has ended, so the two waits run one after the other.
Task<int> SumOfDoubles(int a, int b) {
  int x = co_await DoubleLater(a);
  Task<int> second = DoubleLater(b);
  int y = co_await second;
  co_return x + y;
}

// The message is taken by value because the coroutine frame keeps its own copy. A reference to a
// temporary would dangle after the first suspension.
Task<> FailLater(std::string message) {
  co_await engine::NextFrame();
  throw std::runtime_error(message);
}

TEST(Task, ResultsFlowThroughAwaitingTasksAndRoutines) {
  platform::HeadlessHost host;
  int seen = 0;
  // The coroutine lambda gets its pointer as a parameter and not as a capture. Parameters are
  // copied into the coroutine frame, while captures live in the lambda object, which is gone at
  // the end of this statement.
  engine::StartGlobalRoutine([](int* out) -> Routine { *out = co_await SumOfDoubles(3, 4); }(&seen));
  Task<int> direct = SumOfDoubles(1, 1);
  EXPECT_FALSE(direct.IsCompleted());
  ASSERT_TRUE(host.StepUntil([&] { return seen != 0; }, 100));
  // 3 and 4 doubled are 6 and 8, and the directly held task adds 2 and 2.
  EXPECT_EQ(seen, 14);
  ASSERT_TRUE(direct.IsCompleted());
  EXPECT_EQ(direct.Result(), 4);
}

// With no wait inside, the body runs to its end during the call, so the result is there before any
// frame.
TEST(Task, CompletesAtOnceWhenNothingSuspends) {
  platform::HeadlessHost host;
  auto immediate = []() -> Task<std::string> { co_return "ready"; };
  Task<std::string> t = immediate();
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), "ready");
}

TEST(Task, WorkerResultArrivesOnTheFrameLoop) {
  platform::HeadlessHost host;
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workerThread;
  std::thread::id resumedOn;
  std::int64_t resumedFrame = -1;
  int result = 0;
  // The thread ids are recorded on both sides of the co_await: once inside the worker job and once
  // after the routine has resumed.
  engine::StartGlobalRoutine(
      [](std::thread::id* worker, std::thread::id* resumed, std::int64_t* frame, int* out) -> Routine {
        *out = co_await engine::RunOnWorker([worker] {
          *worker = std::this_thread::get_id();
          return 6 * 7;
        });
        *resumed = std::this_thread::get_id();
        *frame = Time::frameCount();
      }(&workerThread, &resumedOn, &resumedFrame, &result));
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(host, [&] { return result != 0; }));
  EXPECT_EQ(result, 42);
  EXPECT_NE(workerThread, mainThread);
  EXPECT_EQ(resumedOn, mainThread);
  EXPECT_GE(resumedFrame, 1);
}

TEST(Task, WorkerFailureIsRethrownInTheAwaitingTask) {
  platform::HeadlessHost host;
  auto task = []() -> Task<std::string> {
    try {
      // The exception is thrown on the worker thread and comes out of this co_await, where an
      // ordinary catch can handle it.
      co_await engine::RunOnWorker([]() -> int { throw std::runtime_error("truncated skeleton"); });
    } catch (const std::exception& e) {
      co_return std::string("caught ") + e.what();
    }
    co_return "not thrown";
  };
  Task<std::string> t = task();
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(host, [&] { return t.IsCompleted(); }));
  EXPECT_EQ(t.Result(), "caught truncated skeleton");
  // Catching the exception counts as observing it, so nothing may be logged as unobserved.
  EXPECT_FALSE(host.log().Contains(engine::Log::Level::Error, "Unobserved"));
}

// A failure is reported when the failed task is let go without anyone having awaited it or read
// its error.
TEST(Task, UnobservedFailureIsLoggedAndRaisedOnce) {
  platform::HeadlessHost host;
  std::vector<std::string> reported;
  auto subscription = engine::UnobservedTaskFailure().Add([&](const std::string& m) { reported.push_back(m); });
  FailLater("dropped on the floor");  // nobody keeps the task
  {
    Task<> kept = FailLater("kept but never awaited");
    host.Step(2);
    // Asking IsFaulted does not count as observing: this task is still reported once the block
    // ends.
    EXPECT_TRUE(kept.IsFaulted());
  }
  host.Step();
  // The handler refers to the local vector, so it is removed before that vector goes out of scope.
  engine::UnobservedTaskFailure().Remove(subscription);
  EXPECT_EQ(reported, (std::vector<std::string>{"dropped on the floor", "kept but never awaited"}));
  EXPECT_EQ(host.log().Count("Unobserved task exception"), 2);
}

// Covers the two ways to observe a failure: catching it from a co_await and reading ErrorMessage.
TEST(Task, AwaitedOrReadFailureIsNotUnobserved) {
  platform::HeadlessHost host;
  std::string caught;
  engine::StartGlobalRoutine([](std::string* out) -> Routine {
    try {
      co_await FailLater("awaited");
    } catch (const std::exception& e) {
      *out = e.what();
    }
  }(&caught));
  {
    Task<> read = FailLater("read");
    host.Step(3);
    EXPECT_EQ(read.ErrorMessage(), "read");
  }
  EXPECT_EQ(caught, "awaited");
  EXPECT_FALSE(host.log().Contains("Unobserved"));
}

TEST(Task, StoppedRoutineLeavesItsTaskRunningDetached) {
  platform::HeadlessHost host;
  bool finished = false;
  auto work = [](bool* f) -> Task<> {
    co_await engine::WaitForSeconds(0.2f);
    *f = true;
  };
  auto handle = engine::StartGlobalRoutine([](auto work, bool* f) -> Routine { co_await work(f); }(work, &finished));
  host.Step();
  // Stopping the routine ends only the outer coroutine. The inner task keeps its own wait and sets
  // the flag after 0.2 s, well within the 0.3 s stepped next.
  engine::StopRoutine(handle);
  host.StepSeconds(0.3);
  EXPECT_TRUE(finished);
}

TEST(Task, EngineTeardownReleasesSuspendedTasksAndPendingWork) {
  bool released = false;
  // Lives in the suspended coroutine's frame, so its destructor shows when that frame is
  // destroyed. Normal completion is ruled out, as the wait is 100 s and no frame is stepped.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  Task<int> held;
  {
    platform::HeadlessHost host;
    [](bool* r) -> Task<> {
      Guard g{r};
      co_await engine::WaitForSeconds(100.0f);
    }(&released);
    // No frame runs after the worker starts, so its result is still queued when the engine goes.
    held = [](bool* r) -> Task<int> { co_return co_await engine::RunOnWorker([r] { return *r ? 1 : 2; }); }(&released);
  }
  EXPECT_TRUE(released);
  // The held task outlives the engine, so its result never arrives and it must stay incomplete
  // without failing.
  EXPECT_FALSE(held.IsCompleted());
}

TEST(MainThread, PostedWorkRunsAtTheStartOfTheNextFrame) {
  platform::HeadlessHost host;
  std::vector<int> order;
  std::int64_t ranOnFrame = -1;
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i) engine::MainThread::Post([&order, i] { order.push_back(i); });
  });
  // Joining first guarantees that the three posts are queued before the next one and before the
  // frame that runs them.
  poster.join();
  engine::MainThread::Post([&] { ranOnFrame = Time::frameCount(); });
  EXPECT_TRUE(order.empty());
  host.Step();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ranOnFrame, 1);
}

// A call made between frames 1 and 2 runs on frame 2. The one it makes from inside waits for frame
// 3, so work that rearms itself cannot keep a frame from ending.
TEST(MainThread, DelayCallRunsOnALaterFrameNeverTheCurrentOne) {
  platform::HeadlessHost host;
  std::vector<std::int64_t> frames;
  host.Step();
  engine::DelayCall([&] {
    frames.push_back(Time::frameCount());
    engine::DelayCall([&] { frames.push_back(Time::frameCount()); });
  });
  EXPECT_TRUE(frames.empty());
  host.Step();
  EXPECT_EQ(frames, (std::vector<std::int64_t>{2}));
  host.Step();
  EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 3}));
}

// An exception is caught for each posted item, so the one queued behind it still runs in the same
// frame.
TEST(MainThread, ThrowingWorkIsLoggedAndTheRestStillRuns) {
  platform::HeadlessHost host;
  bool ran = false;
  engine::MainThread::Post([] { throw std::runtime_error("bad post"); });
  engine::MainThread::Post([&] { ran = true; });
  host.Step();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "bad post"));
}

}  // namespace
