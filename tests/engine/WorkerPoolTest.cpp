#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/routine/WorkerPool.h"

namespace {

TEST(WorkerPool, WaitingForIdleSkipsABackgroundJobButNotTheJobsBesideIt) {
  std::atomic<bool> release{false};
  std::atomic<bool> backgroundEnded{false};
  std::atomic<int> ordinaryDone{0};
  {
    engine::WorkerPool pool(2);
    pool.SubmitBackground([&] {
      while (!release.load()) std::this_thread::yield();
      backgroundEnded = true;
    });
    EXPECT_TRUE(pool.WaitIdle(10.0)) << "a job beside the frames is not waited for";
    for (int i = 0; i < 4; ++i) pool.Submit([&] { ++ordinaryDone; });
    EXPECT_TRUE(pool.WaitIdle(10.0));
    EXPECT_EQ(ordinaryDone.load(), 4) << "the other thread ran the ordinary jobs";
    EXPECT_FALSE(backgroundEnded.load());
    release = true;
  }
  // The pool joins its threads as it goes, so the background job has ended with it.
  EXPECT_TRUE(backgroundEnded.load());
}

}  // namespace
