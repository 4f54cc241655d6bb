#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/routine/Task.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"

namespace {

using engine::Task;

// Work that takes far longer than a headless frame of an empty scene (which takes microseconds).
std::uint64_t SlowSum() {
  volatile std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < 20'000'000; ++i) sum = sum + i;
  return sum;
}

// Each step waits for the worker before the next: the chain resumes once a frame.
Task<int> WorkerChain(int depth) {
  int done = 0;
  for (int i = 0; i < depth; ++i) {
    co_await engine::RunOnWorker([] { return SlowSum(); });
    ++done;
  }
  co_return done;
}

platform::HeadlessHost::Options Waiting() {
  platform::HeadlessHost::Options options;
  options.waitForWorkers = true;
  return options;
}

TEST(HeadlessWorkerWait, EachWorkerResultArrivesOnTheNextFrameHoweverLongTheWorkTakes) {
  for (int depth : {1, 2, 3}) {
    SCOPED_TRACE(depth);
    platform::HeadlessHost host(Waiting());
    Task<int> chain = WorkerChain(depth);
    host.Step(depth - 1);
    EXPECT_FALSE(chain.IsCompleted()) << "a worker result came early";
    host.Step();
    ASSERT_TRUE(chain.IsCompleted());
    EXPECT_EQ(chain.Result(), depth);
  }
}

TEST(HeadlessWorkerWait, ASongDecodeFinishesOnTheFrameAfterItsStart) {
  platform::HeadlessHost host(Waiting());
  auto load = engine::AudioClip::LoadFromFileAsync(engine::Paths::streamingAssetsPath() +
                                                   "/TwinkleTwinkle_WexoCats_Tutorial.mp3");
  EXPECT_FALSE(load->isDone());
  host.Step();
  ASSERT_TRUE(load->isDone());
  ASSERT_TRUE(load->clip());
  EXPECT_GT(load->clip()->length(), 60.0);
}

}  // namespace
