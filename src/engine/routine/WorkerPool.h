#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The few threads that run decoding and parsing work off the frame loop (tasks, audio decodes,
// skeleton parses). Owned by the routine scheduler; started on first use, joined when the engine
// goes (jobs not begun are dropped). A job must not touch what may be gone before the engine is.
class WorkerPool {
 public:
  explicit WorkerPool(int threads = 2);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // When no thread can be started at all, the job runs here and now, so it still finishes.
  void Submit(std::function<void()> job);
  // Blocks until every job submitted so far (and any they submitted) has ended, or the time is up;
  // true when idle. A job that posts its result to the frame loop has posted it by then.
  bool WaitIdle(double maxSeconds);

 private:
  void Run();

  int threadCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  int running_ = 0;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace engine
