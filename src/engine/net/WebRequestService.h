#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace engine {

class Engine;
class WebWorker;
struct WebTransferResult;

// The engine service behind WebRequest: it owns the network worker, keeps running requests alive
// and, at the start of each frame, refreshes their progress and delivers what finished. Requests
// still running when the engine shuts down are aborted and the worker is joined.
class WebRequestService {
 public:
  explicit WebRequestService(Engine& engine);
  ~WebRequestService();
  WebRequestService(const WebRequestService&) = delete;
  WebRequestService& operator=(const WebRequestService&) = delete;

  int runningCount() const { return static_cast<int>(running_.size()); }
  void AbortAll();

 private:
  friend class WebRequest;
  void Start(std::shared_ptr<WebRequest> request);
  void FailOnNextFrame(std::shared_ptr<WebRequest> request, WebRequest::Result result, std::string error);
  void Abort(WebRequest& request);
  // The one place where other threads hand work to the frame loop; it runs at the next FrameStart.
  void Post(std::function<void()> work);
  void OnFrameStart();
  // Ends a transfer that broke its overall or stall limit.
  void CheckLimits(WebRequest& request, double now);
  void Complete(std::uint64_t id, WebTransferResult& result);

  Engine& engine_;
  int hookId_ = 0;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::shared_ptr<WebRequest>> running_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::unique_ptr<WebWorker> worker_;  // made with the first request
};

}  // namespace engine
