#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/WebTransfer.h"

namespace engine {

// The one network thread: it runs every HTTP transfer through one multi handle and reads file://
// sources in chunks between them. Results go to the deliver function, called on this thread.
class WebWorker {
 public:
  using Deliver = std::function<void(std::uint64_t id, WebTransferResult result)>;

  explicit WebWorker(Deliver deliver);
  // Aborts what still runs (temporary files are removed) and joins the thread.
  ~WebWorker();
  WebWorker(const WebWorker&) = delete;
  WebWorker& operator=(const WebWorker&) = delete;

  void Start(std::shared_ptr<WebTransfer> transfer);
  // Makes the thread look at its transfers now (after an abort).
  void Wake();

  // How long one file:// read step takes at most, in bytes.
  static constexpr size_t fileChunkBytes = 256 * 1024;

 private:
  struct Job;
  void Run();
  void Begin(std::unique_ptr<Job> job);
  void StepFile(Job& job);
  void ReadFileChunk(Job& job);
  void Finish(Job& job, WebTransferResult result);
  void FinishHttp(Job& job, int curlCode);
  void Remove(Job& job);

  Deliver deliver_;
  void* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<WebTransfer>> incoming_;
  bool stop_ = false;
  std::vector<std::unique_ptr<Job>> jobs_;  // worker thread only
  std::thread thread_;
};

}  // namespace engine
