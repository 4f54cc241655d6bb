#include "engine/net/WebRequestService.h"

#include "engine/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransfer.h"
#include "engine/net/WebWorker.h"

namespace engine {

WebRequestService::WebRequestService(Engine& engine) : engine_(engine) {
  hookId_ = engine_.AddHook(FramePhase::FrameStart, [this] { OnFrameStart(); });
}

WebRequestService::~WebRequestService() {
  engine_.RemoveHook(hookId_);
  for (auto& [id, request] : running_) {
    if (request->transfer_) request->transfer_->RequestAbort();
  }
  worker_.reset();
  {
    std::lock_guard lock(postMutex_);
    posted_.clear();
  }
  // Nobody is left to hear about these; they end quietly.
  auto running = std::move(running_);
  for (auto& [id, request] : running) {
    request->service_ = nullptr;
    request->Finish(WebRequest::Result::Aborted, 0, "Request aborted", false);
  }
}

void WebRequestService::AbortAll() {
  std::vector<std::shared_ptr<WebRequest>> running;
  for (auto& [id, request] : running_) running.push_back(request);
  for (auto& request : running) request->Abort();
}

void WebRequestService::Start(std::shared_ptr<WebRequest> request) {
  request->id_ = nextId_++;
  request->service_ = this;
  running_[request->id_] = request;
  if (!worker_) {
    worker_ = std::make_unique<WebWorker>([this](std::uint64_t id, WebTransferResult result) {
      Post([this, id, r = std::move(result)]() mutable { Complete(id, r); });
    });
  }
  request->transfer_->id = request->id_;
  worker_->Start(request->transfer_);
}

void WebRequestService::FailOnNextFrame(std::shared_ptr<WebRequest> request, WebRequest::Result result,
                                        std::string error) {
  request->id_ = nextId_++;
  request->service_ = this;
  running_[request->id_] = request;
  auto r = std::make_shared<WebTransferResult>();
  r->result = result;
  r->error = std::move(error);
  Post([this, id = request->id_, r] { Complete(id, *r); });
}

void WebRequestService::Abort(WebRequest& request) {
  if (!request.transfer_ || !request.transfer_->RequestAbort()) return;
  if (worker_) worker_->Wake();
}

void WebRequestService::Post(std::function<void()> work) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(work));
}

void WebRequestService::OnFrameStart() {
  std::vector<std::shared_ptr<WebRequest>> running;
  running.reserve(running_.size());
  for (auto& [id, request] : running_) running.push_back(request);
  for (auto& request : running) {
    if (request->done_ || !request->transfer_) continue;
    std::uint64_t received = request->transfer_->received;
    std::int64_t expected = request->transfer_->expected;
    if (received == request->downloadedBytes_ && expected == request->expectedBytes_) continue;
    request->downloadedBytes_ = received;
    request->expectedBytes_ = expected;
    request->progressed_.Invoke(*request);
  }

  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postMutex_);
    work.swap(posted_);
  }
  for (auto& w : work) w();
}

void WebRequestService::Complete(std::uint64_t id, WebTransferResult& result) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  std::shared_ptr<WebRequest> request = it->second;
  running_.erase(it);
  request->service_ = nullptr;
  if (request->transfer_) {
    request->downloadedBytes_ = result.receivedBytes;
    request->expectedBytes_ = result.expectedBytes;
  }
  request->body_ = std::move(result.body);
  request->responseHeaders_ = std::move(result.headers);
  request->Finish(result.result, result.responseCode, std::move(result.error), true);
}

}  // namespace engine
