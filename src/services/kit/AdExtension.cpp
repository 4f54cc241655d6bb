/*
 * Attaches callbacks to the ad show request now in flight. Each public method names one callback
 * list of the show context and passes it through Attach, which first has Target check the request
 * against the current context. A request that passes is returned unchanged, so calls can be
 * chained; otherwise null comes back and the rest of the chain attaches nothing.
 */
#include "services/kit/AdExtension.h"

#include <utility>

#include "services/kit/Ads.h"
#include "services/kit/Logging.h"

namespace {

// Callbacks go to the request in flight only: a request that already ended takes nothing.
ShowAdContext* Target(IAdCallback* request) {
  ShowAdContext* current = ZvkGDK::Ads::context();
  // The context is cast up to IAdCallback before the addresses are compared, so both sides are the
  // same type. The passed request is only compared, not read, because its context may already be
  // gone.
  if (!request || !current || static_cast<IAdCallback*>(current) != request) {
    Logging::LogWarning("Something wrong:: no AdShowContext");
    return nullptr;
  }
  return current;
}

// The member pointer picks the list, so one body serves lists with different callback types: plain
// events, the ready status and the bool result. The callback is moved in only after the request
// has been accepted.
template <class List, class Callback>
IAdCallback* Attach(IAdCallback* request, List ShowAdContext::*list, Callback callback, const std::string& key) {
  ShowAdContext* target = Target(request);
  if (!target) return nullptr;
  (target->*list).Attach(key, std::move(callback));
  return request;
}

}  // namespace

IAdCallback* AdExtension::OnBeforeAdOpen(IAdCallback* request, Callback callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onBeforeAdOpen, std::move(callback), key);
}

IAdCallback* AdExtension::OnAdOpened(IAdCallback* request, Callback callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onOpened, std::move(callback), key);
}

IAdCallback* AdExtension::OnRewardReceived(IAdCallback* request, Callback callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onRewardReceived, std::move(callback), key);
}

IAdCallback* AdExtension::OnAdClicked(IAdCallback* request, Callback callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onClicked, std::move(callback), key);
}

IAdCallback* AdExtension::OnAdShowSuccess(IAdCallback* request, Callback callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onShowSuccess, std::move(callback), key);
}

IAdCallback* AdExtension::OnAdShowFailed(IAdCallback* request, Callback callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onShowFailed, std::move(callback), key);
}

IAdCallback* AdExtension::OnAdClosed(IAdCallback* request, Callback callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onClosed, std::move(callback), key);
}

IAdCallback* AdExtension::OnAdShowReadyStatus(IAdCallback* request, std::function<void(AdShowReadyStatus)> callback,
                                              const std::string& key) {
  return Attach(request, &ShowAdContext::onAdShowReadyStatus, std::move(callback), key);
}

IAdCallback* AdExtension::OnAdResult(IAdCallback* request, std::function<void(bool)> callback, const std::string& key) {
  return Attach(request, &ShowAdContext::onAdResult, std::move(callback), key);
}
