/*
 * Passes consent requests to the attached backend and queues their results for a later frame,
 * while status and form availability are answered at once. Both requests wrap the caller's
 * callback in a `deliver` function, which the backend calls or which is called here when there is
 * none, so both paths reach the caller the same way.
 */
#include "engine/services/ConsentService.h"

#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct ConsentServiceState {
  ConsentBackend* backend = nullptr;
};

ConsentServiceState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<ConsentServiceState>() : nullptr;
}

// An error that outlives the backend's call, for the later frame.
std::optional<ConsentError> Copy(const ConsentError* error) {
  return error ? std::optional<ConsentError>(*error) : std::nullopt;
}

}  // namespace

std::string ToText(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  // A value outside the enumerators is shown as its number, so 7 gives "7".
  return std::to_string(static_cast<int>(status));
}

void ConsentService::SetBackend(ConsentBackend* backend) {
  if (auto* s = State()) s->backend = backend;
}

ConsentBackend* ConsentService::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

void ConsentService::RequestInfoUpdate(const ConsentRequest& request, std::function<void(const ConsentError*)> done) {
  auto deliver = [done = std::move(done)](const ConsentError* error) {
    // Copy runs while the capture is built, when the backend's pointer is still valid. Capturing
    // the pointer itself would leave it dangling by the later frame.
    DelayCall([done, error = Copy(error)] {
      // The optional turns back into a pointer: empty becomes null, which means success. A pointer
      // to the copy is good only during the callback.
      if (done) done(error ? &*error : nullptr);
    });
  };
  if (ConsentBackend* b = backend()) {
    b->RequestInfoUpdate(request, deliver);
  } else {
    deliver(nullptr);
  }
}

void ConsentService::LoadForm(std::function<void(std::shared_ptr<ConsentForm>, const ConsentError*)> done) {
  auto deliver = [done = std::move(done)](std::shared_ptr<ConsentForm> form, const ConsentError* error) {
    // The queued call shares ownership of the form, so the form stays alive until the callback has
    // received it.
    DelayCall([done, form = std::move(form), error = Copy(error)] {
      if (done) done(form, error ? &*error : nullptr);
    });
  };
  if (ConsentBackend* b = backend()) {
    b->LoadForm(deliver);
  } else {
    const ConsentError none{1, "no consent service is attached"};
    deliver(nullptr, &none);
  }
}

ConsentStatus ConsentService::Status() {
  ConsentBackend* b = backend();
  // Gives NotRequired and not Unknown without a backend, which agrees with the successful update
  // reported above.
  return b ? b->Status() : ConsentStatus::NotRequired;
}

bool ConsentService::IsFormAvailable() {
  ConsentBackend* b = backend();
  return b && b->IsFormAvailable();
}

}  // namespace engine
