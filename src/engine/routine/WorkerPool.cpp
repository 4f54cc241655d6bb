/*
 * Runs queued jobs on a small set of threads, taking them in order of submission. Threads are
 * added one per submitted job until the limit is reached. mutex_ guards the queue, the stop flag
 * and waited_, the count of foreground jobs that WaitIdle watches; jobs themselves run outside the
 * lock.
 */
#include "engine/routine/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

#include "engine/Log.h"

namespace engine {

WorkerPool::WorkerPool(int threads) : threadCount_(std::max(1, threads)) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a thread about to sleep cannot miss the wake-up.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::Submit(std::function<void()> job) {
  Enqueue(std::move(job), false);
}

void WorkerPool::SubmitBackground(std::function<void()> job) {
  Enqueue(std::move(job), true);
}

void WorkerPool::Enqueue(std::function<void()> job, bool background) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    bool threadless = false;
    if (static_cast<int>(threads_.size()) < threadCount_) {
      try {
        threads_.emplace_back([this] { Run(); });
      } catch (const std::system_error& e) {
        threadless = threads_.empty();
        if (threadless) Log::Warning(std::string("Worker job run on the calling thread: ") + e.what());
      }
    }
    if (!threadless) {
      jobs_.push_back({std::move(job), background});
      // A moved-from function has an unspecified state; cleared, it tells the code below that the
      // job was queued.
      job = nullptr;
      if (!background) ++waited_;
    }
  }
  if (job) {
    job();
  } else {
    wake_.notify_one();
  }
}

void WorkerPool::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // A job must not let an exception out, as that would end the program.
    job.work();
    // What the job holds goes before it counts as ended.
    job.work = nullptr;
    if (!job.background) {
      {
        std::lock_guard lock(mutex_);
        --waited_;
      }
      idle_.notify_all();
    }
  }
}

bool WorkerPool::WaitIdle(double maxSeconds) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(maxSeconds), [this] { return stopping_ || waited_ == 0; });
}

}  // namespace engine
