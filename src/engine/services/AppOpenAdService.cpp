/*
 * Passes app-open ad loads to the attached backend and queues the result, so the caller's callback
 * runs on a later frame even if the backend answers at once.
 */
#include "engine/services/AppOpenAdService.h"

#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct AppOpenAdServiceState {
  AppOpenAdBackend* backend = nullptr;
};

AppOpenAdServiceState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<AppOpenAdServiceState>() : nullptr;
}

}  // namespace

void AppOpenAdService::SetBackend(AppOpenAdBackend* backend) {
  if (auto* s = State()) s->backend = backend;
}

AppOpenAdBackend* AppOpenAdService::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

void AppOpenAdService::Load(const std::string& adUnitId,
                            std::function<void(std::shared_ptr<AppOpenAd>, const AppOpenAdError*)> done) {
  auto deliver = [done = std::move(done)](std::shared_ptr<AppOpenAd> ad, const AppOpenAdError* error) {
    // The error may be a local of whoever reports it, as `none` is below, so it is copied before
    // this call returns. The callback gets a pointer to that copy, which it must not keep.
    std::optional<AppOpenAdError> kept = error ? std::optional<AppOpenAdError>(*error) : std::nullopt;
    DelayCall([done, ad = std::move(ad), kept] {
      if (done) done(ad, kept ? &*kept : nullptr);
    });
  };
  if (AppOpenAdBackend* b = backend()) {
    b->Load(adUnitId, deliver);
  } else {
    const AppOpenAdError none{-1, "no app-open ad service is attached"};
    deliver(nullptr, &none);
  }
}

}  // namespace engine
