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
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::Submit(std::function<void()> job) {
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
      jobs_.push_back(std::move(job));
      job = nullptr;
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
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    job();
    // What the job holds goes before it counts as ended.
    job = nullptr;
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    idle_.notify_all();
  }
}

bool WorkerPool::WaitIdle(double maxSeconds) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                        [this] { return stopping_ || (jobs_.empty() && running_ == 0); });
}

}  // namespace engine
