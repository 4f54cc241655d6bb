/*
 * Runs web requests as routines that send, wait until the request is done and then hand the
 * outcome to a callback. The public calls build such a routine and pass it to Run, which picks the
 * component that carries it.
 */
#include "services/kit/WebUtils.h"

#include <memory>

#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "services/kit/ZvkGDK.h"

namespace {

// The parameters are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait.
engine::Routine PostRoutine(std::string url, std::string json, std::function<void(bool, const std::string&)> callback,
                            std::map<std::string, std::string> headers) {
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::PostJson(url, json);
  for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
  request->Send();
  // The raw pointer stays valid because the routine's own shared pointer holds the request across
  // the wait.
  co_await engine::WaitUntil([raw = request.get()] { return raw->isDone(); });
  if (!callback) co_return;
  if (request->succeeded()) {
    callback(true, request->text());
  } else {
    callback(false, request->error());
  }
}

}  // namespace

engine::RoutineHandle WebUtils::Run(engine::Routine routine) {
  engine::Component* host = ZvkGDK::routineHost();
  // An inactive or disabled host is passed over too.
  if (host && host->isActiveAndEnabled()) return engine::StartRoutine(host, std::move(routine));
  return engine::StartGlobalRoutine(std::move(routine));
}

engine::RoutineHandle WebUtils::CheckInternetConnection(std::function<void(bool)> callback) {
  return Run(CheckInternet(std::move(callback)));
}

engine::Routine WebUtils::CheckInternet(std::function<void(bool)> callback) {
  auto config = ZvkGDK::Config();
  const std::string url = config ? config->common.internetCheckUrl : std::string();
  // Stays false without an address, so the callback still gets an answer and no request is made.
  bool online = false;
  if (!url.empty()) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    request->Send();
    co_await engine::WaitUntil([raw = request.get()] { return raw->isDone(); });
    // Too many requests still means the network is there.
    online = request->succeeded() || request->responseCode() == 429;
  }
  if (callback) callback(online);
}

engine::RoutineHandle WebUtils::PostJson(const std::string& url, const std::string& json,
                                         std::function<void(bool, const std::string&)> callback,
                                         const std::map<std::string, std::string>& headers) {
  return Run(PostRoutine(url, json, std::move(callback), headers));
}
