/*
 * Ties request objects, used from the frame loop, to the worker thread that moves their bytes. A
 * started request is filed in running_ under a fresh id and its transfer goes to the worker; the
 * result returns through Post as a closure, which the next OnFrameStart runs and which ends in
 * Complete. Only the posted queue is shared with the worker here, so it alone has a mutex. An
 * abort merely asks the transfer to stop: the request stays in running_ until its result arrives.
 */
#include "engine/net/WebRequestService.h"

#include <sstream>

#include "engine/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTransfer.h"
#include "engine/net/WebWorker.h"

namespace engine {
namespace {

std::string SecondsText(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

}  // namespace

WebRequestService::WebRequestService(Engine& engine) : engine_(engine) {
  hookId_ = engine_.AddHook(FramePhase::FrameStart, [this] { OnFrameStart(); });
}

WebRequestService::~WebRequestService() {
  engine_.RemoveHook(hookId_);
  for (auto& [id, request] : running_) {
    if (request->transfer_) request->transfer_->RequestAbort();
  }
  // Joins the thread while posted_ still exists, because the worker posts a result for each
  // transfer it gives up; clearing the queue comes after, when nothing more can arrive.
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
  // The copy keeps the loop valid if an abort changes running_.
  for (auto& [id, request] : running_) running.push_back(request);
  for (auto& request : running) request->Abort();
}

void WebRequestService::Start(std::shared_ptr<WebRequest> request) {
  request->id_ = nextId_++;
  request->service_ = this;
  running_[request->id_] = request;
  if (!worker_) {
    // Called on the worker thread, so it only queues the result; Complete uses running_ without a
    // lock and must run in the frame loop.
    worker_ = std::make_unique<WebWorker>([this](std::uint64_t id, WebTransferResult result) {
      Post([this, id, r = std::move(result)]() mutable { Complete(id, r); });
    });
  }
  request->transfer_->id = request->id_;
  // With both clocks started here, a transfer that never receives a byte is measured by the stall
  // limit from its start.
  request->startTime_ = request->lastDataTime_ = engine_.TransferNow();
  worker_->Start(request->transfer_);
}

// Sends a failure down the same path as a real result, without the worker, so the request finishes
// in a later frame and not inside this call.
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
  // A progress handler may start or end requests, so the loop walks a copy that also keeps each
  // one alive.
  std::vector<std::shared_ptr<WebRequest>> running;
  running.reserve(running_.size());
  for (auto& [id, request] : running_) running.push_back(request);
  const double now = engine_.TransferNow();
  for (auto& request : running) {
    if (request->done_ || !request->transfer_) continue;
    std::uint64_t received = request->transfer_->received;
    std::int64_t expected = request->transfer_->expected;
    if (received != request->downloadedBytes_ || expected != request->expectedBytes_) {
      // Only new bytes restart the stall clock; learning the expected size does not.
      if (received != request->downloadedBytes_) request->lastDataTime_ = now;
      request->downloadedBytes_ = received;
      request->expectedBytes_ = expected;
      request->progressed_.Invoke(*request);
    }
    if (!request->done_) CheckLimits(*request, now);
  }

  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postMutex_);
    // The closures run after the lock is released, so one that calls Post does not deadlock; its
    // work waits for the next frame.
    work.swap(posted_);
  }
  for (auto& w : work) w();
}

void WebRequestService::CheckLimits(WebRequest& request, double now) {
  const WebTransfer* t = request.transfer_.get();
  // A local file is read at disk speed and cannot trickle; only network answers are watched.
  if (!request.timedOut_.empty() || !t || t->source != WebTransfer::Source::Http || t->abortFlag || t->finishing) {
    return;
  }
  std::string reason;
  // A limit of zero or less is off. With a timeout of 30, a start at 100 and now at 130, the
  // transfer is ended, since 30 >= 30.
  if (request.timeout_ > 0 && now - request.startTime_ >= request.timeout_) {
    reason = "Timed out: the transfer took longer than " + SecondsText(request.timeout_) + " s";
  } else if (request.stallTimeout_ > 0 && now - request.lastDataTime_ >= request.stallTimeout_) {
    reason = "Timed out: no data for " + SecondsText(request.stallTimeout_) + " s";
  }
  if (reason.empty()) return;
  // A transfer already committed delivers its own result; otherwise the worker stops it, removes
  // what it wrote, and Complete reports the reason instead of a plain abort.
  if (!request.transfer_->RequestAbort()) return;
  request.timedOut_ = reason + " (" + std::to_string(request.downloadedBytes_) + " bytes received)";
  if (worker_) worker_->Wake();
}

void WebRequestService::Complete(std::uint64_t id, WebTransferResult& result) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  std::shared_ptr<WebRequest> request = it->second;
  // Taken out before Finish, so code reached from there no longer finds this request among the
  // running ones.
  running_.erase(it);
  request->service_ = nullptr;
  if (request->transfer_) {
    request->downloadedBytes_ = result.receivedBytes;
    request->expectedBytes_ = result.expectedBytes;
  }
  // Only an abort is reworded: if the worker had already settled on another failure, that one
  // stands.
  if (result.result == WebRequest::Result::Aborted && !request->timedOut_.empty()) {
    result.result = WebRequest::Result::ConnectionError;
    result.error = request->timedOut_;
  }
  request->body_ = std::move(result.body);
  request->responseHeaders_ = std::move(result.headers);
  request->Finish(result.result, result.responseCode, std::move(result.error), true);
}

}  // namespace engine
