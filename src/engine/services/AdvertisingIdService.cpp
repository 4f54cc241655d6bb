/*
 * Reads the advertising id and tracking flag from the attached backend during the request, then
 * hands them to the callback through a queued call.
 */
#include "engine/services/AdvertisingIdService.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct AdvertisingIdServiceState {
  AdvertisingIdBackend* backend = nullptr;
};

AdvertisingIdServiceState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<AdvertisingIdServiceState>() : nullptr;
}

}  // namespace

void AdvertisingIdService::SetBackend(AdvertisingIdBackend* backend) {
  if (auto* s = State()) s->backend = backend;
}

AdvertisingIdBackend* AdvertisingIdService::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

void AdvertisingIdService::RequestAdvertisingId(Result done) {
  std::string id;
  bool tracking = false;
  std::string error;
  if (AdvertisingIdBackend* b = backend()) {
    id = b->AdvertisingId();
    tracking = b->TrackingEnabled();
    // An empty id is reported as an error, yet the tracking flag still goes out as the backend
    // gave it.
    if (id.empty()) error = "the platform has no advertising id";
  } else {
    error = "no advertising-id service is attached";
  }
  // The answer is captured by value, so the backend is not needed again when the callback runs.
  DelayCall([done = std::move(done), id, tracking, error] {
    if (done) done(id, tracking, error);
  });
}

}  // namespace engine
