#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// Work posted from other threads (decoders, the device's thread, platform callbacks) and run on
// the frame loop when it drains the queue. Held only to push or to swap.
class FrameLoopQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
  }
  // Runs what was posted before the call; work posted while it runs waits for the next drain.
  void Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& work : batch) work();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
