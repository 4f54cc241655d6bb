/*
 * Runs work handed to the frame loop at the start of a frame. Posted work crosses threads through
 * one locked queue shared by the process, while delayed calls sit in the engine's own list with
 * the frame they were made in. Each frame start runs the posted work first, then the delayed calls
 * that are due.
 */
#include "engine/routine/MainThread.h"

#include <exception>
#include <mutex>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct PostQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
};

PostQueue& Queue() {
  static PostQueue queue;
  return queue;
}

// Contains an exception so that the remaining work in the batch still runs.
void RunGuarded(const std::function<void()>& work, const char* what) {
  try {
    work();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " threw: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " threw an unknown exception");
  }
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
  if (!work) return;
  PostQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.work.push_back(std::move(work));
}

void DelayCall(std::function<void()> work) {
  if (!work) return;
  Engine::Current().Get<MainThreadQueue>().Delay(std::move(work));
}

MainThreadQueue::MainThreadQueue(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(FramePhase::FrameStart, [this] { RunPending(); });
}

MainThreadQueue::~MainThreadQueue() {
  engine_.RemoveHook(hook_);
  PostQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  // The queue outlives the engine, so leftover work would otherwise run in the next one.
  q.work.clear();
}

void MainThreadQueue::Delay(std::function<void()> work) {
  delayed_.push_back({engine_.time().frameCount, std::move(work)});
}

void MainThreadQueue::RunPending() {
  {
    PostQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    // posted_ is empty here, so the swap empties the shared queue and holds the lock only briefly.
    posted_.swap(q.work);
  }
  // The lock is not held while the work runs: it may post more, which waits for the next frame.
  for (auto& work : posted_) RunGuarded(work, "Posted work");
  posted_.clear();

  if (delayed_.empty()) return;
  const std::int64_t frame = engine_.time().frameCount;
  delayedRunning_.clear();
  size_t keep = 0;
  for (size_t i = 0; i < delayed_.size(); ++i) {
    // A call delayed in frame 7, even by posted work just run above, waits until frame 8.
    if (delayed_[i].frame < frame) {
      delayedRunning_.push_back(std::move(delayed_[i]));
    } else {
      delayed_[keep++] = std::move(delayed_[i]);
    }
  }
  delayed_.resize(keep);
  // Runs from a separate list because the work may call Delay, which grows delayed_.
  for (auto& d : delayedRunning_) RunGuarded(d.work, "Delayed call");
  delayedRunning_.clear();
}

}  // namespace engine
