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
  // A long job that runs beside the frames (a song decoding ahead of play): WaitIdle does not wait
  // for it. It must end soon once what it works for is gone.
  void SubmitBackground(std::function<void()> job);
  // Blocks until every job submitted so far (and any they submitted) has ended, or the time is up;
  // true when idle. A job that posts its result to the frame loop has posted it by then.
  bool WaitIdle(double maxSeconds);

 private:
  struct Job {
    std::function<void()> work;
    bool background = false;
  };
  void Enqueue(std::function<void()> job, bool background);
  void Run();

  int threadCount_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  int waited_ = 0;  // jobs queued or running that WaitIdle waits for
  std::deque<Job> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace engine
