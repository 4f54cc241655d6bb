#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Engine;

// Work for the frame loop from any thread: run at the start of the next frame, in order.
class MainThread {
 public:
  // Thread-safe. Work still queued when the engine goes is dropped with it.
  static void Post(std::function<void()> work);
};

// Runs the work on a later frame (never the current one), at the start of that frame.
void DelayCall(std::function<void()> work);

// The engine service behind MainThread and DelayCall: drains both at FramePhase::FrameStart.
class MainThreadQueue {
 public:
  explicit MainThreadQueue(Engine& engine);
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  void Delay(std::function<void()> work);
  void RunPending();

 private:
  struct Delayed {
    std::int64_t frame;
    std::function<void()> work;
  };
  Engine& engine_;
  int hook_ = 0;
  std::vector<std::function<void()>> posted_;
  std::vector<Delayed> delayed_;
  std::vector<Delayed> delayedRunning_;
};

}  // namespace engine
