/*
 * Acts out a consent flow without a network. The information update and the form load both answer
 * before they return, from the settings. A loaded form is a thin handle whose Show goes back to
 * the service, which draws the view and stores the dismissal callback. Accept, reached from the
 * button, a direct call or the timed answer, records the consent, removes the view and then runs
 * the callback.
 */
#include "platform/sdk/StandInConsentService.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Image.h"
#include "platform/sdk/StandInView.h"

namespace platform {
namespace {

constexpr engine::Color kBackdrop{0.12f, 0.10f, 0.16f, 0.72f};
constexpr engine::Color kCard{1.0f, 0.98f, 0.94f, 1.0f};
constexpr engine::Color kInk{0.16f, 0.14f, 0.22f, 1.0f};
constexpr engine::Color kAccent{0.22f, 0.46f, 0.86f, 1.0f};
constexpr engine::Color kLight{1.0f, 1.0f, 1.0f, 1.0f};

// The text must match a status name exactly, capitals included: "required" is logged as unknown
// and read as NotRequired.
engine::ConsentStatus ParseStatus(const std::string& text) {
  for (auto s : {engine::ConsentStatus::Unknown, engine::ConsentStatus::NotRequired, engine::ConsentStatus::Required,
                 engine::ConsentStatus::Obtained}) {
    if (engine::ToText(s) == text) return s;
  }
  engine::Log::Warning("Stand-in consent: unknown status " + text + "; consent is not required");
  return engine::ConsentStatus::NotRequired;
}

}  // namespace

// Holds no state of its own, so every form of one service shares the same view and callback. The
// service must outlive its forms.
class StandInConsentService::Form : public engine::ConsentForm {
 public:
  explicit Form(StandInConsentService& owner) : owner_(owner) {}
  void Show(std::function<void(const engine::ConsentError*)> onDismissed) override {
    owner_.ShowForm(std::move(onDismissed));
  }

 private:
  StandInConsentService& owner_;
};

StandInConsentService::StandInConsentService(bool autoAnswer) : autoAnswer_(autoAnswer) {}

// Removing the view also stops a waiting timed answer, which would otherwise call into a destroyed
// object. A form still open is not reported as dismissed.
StandInConsentService::~StandInConsentService() {
  DestroyView();
  if (engine::Engine::TryCurrent() && engine::ConsentService::backend() == this)
    engine::ConsentService::SetBackend(nullptr);
}

// The request is remembered even when the update is set to fail. The code is cut to a whole
// number, so 0.9 becomes 0 and means no error.
void StandInConsentService::RequestInfoUpdate(const engine::ConsentRequest& request,
                                              std::function<void(const engine::ConsentError*)> done) {
  lastRequest_ = request;
  const int code = static_cast<int>(settings_.Number("errorCode", 0));
  if (code != 0) {
    // The error is a local, valid only during the callback; a receiver that needs it afterwards
    // must copy it.
    const engine::ConsentError error{code, "stand-in consent information error"};
    done(&error);
    return;
  }
  done(nullptr);
}

void StandInConsentService::LoadForm(
    std::function<void(std::shared_ptr<engine::ConsentForm>, const engine::ConsentError*)> done) {
  if (settings_.Flag("formFails", false)) {
    const engine::ConsentError error{1, "stand-in consent form failed to load"};
    done(nullptr, &error);
    return;
  }
  done(std::make_shared<Form>(*this), nullptr);
}

// Consent given through a form outranks the setting for as long as this object lives; it is not
// stored, so a new service starts from the setting again.
engine::ConsentStatus StandInConsentService::Status() const {
  if (obtained_) return engine::ConsentStatus::Obtained;
  return ParseStatus(settings_.Text("status", "NotRequired"));
}

// True for Required, Obtained and Unknown alike, so a form can still be opened after consent was
// given.
bool StandInConsentService::IsFormAvailable() const {
  return Status() != engine::ConsentStatus::NotRequired;
}

// The old view goes first, and with it any waiting timed answer, which could otherwise accept the
// new form too early.
void StandInConsentService::ShowForm(std::function<void(const engine::ConsentError*)> onDismissed) {
  DestroyView();
  onDismissed_ = std::move(onDismissed);
  if (!engine::Engine::TryCurrent()) return;
  namespace v = standinview;
  engine::GameObject* root = v::OverlayCanvas("StandInConsentForm");
  view_ = root;
  // The backdrop takes every tap: nothing behind the form can be pressed.
  v::Block("Backdrop", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}, kBackdrop)->SetRaycastTarget(true);
  engine::GameObject* card =
      v::Block("Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1180}, kCard)->gameObject();
  v::Block("Header", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 500}, {900, 180}, kAccent);
  v::Label("Title", card, {0, 500}, {800, 120}, "Your privacy", 72, kLight);
  v::Label("Message", card, {0, 150}, {780, 420},
           "We and our partners use data from this device to show and measure ads and to improve the game.", 44, kInk,
           false);
  v::Label("Choice", card, {0, -140}, {780, 160}, "You can change your choice at any time in the settings.", 38, kInk,
           false);
  // The form offers no refusal: this button is its single control, and it leads to Obtained.
  v::Button("Consent", card, {0, -400}, {620, 150}, "Consent", kAccent, kLight, [this] { Accept(); });
  if (autoAnswer_) {
    const double seconds = settings_.Number("seconds", 1.0);
    // The service and the delay are passed as parameters because the coroutine outlives this local
    // lambda and anything it captured.
    auto answer = [](StandInConsentService* self, double after) -> engine::Routine {
      co_await engine::WaitForSecondsRealtime(static_cast<float>(after));
      // Cleared before Accept, whose DestroyView would otherwise stop the routine it is running
      // in.
      self->answerRoutine_ = {};
      self->Accept();
    };
    answerRoutine_ = engine::StartGlobalRoutine(answer(this, seconds));
  }
}

// Without a view this does nothing, so a second tap cannot answer twice.
void StandInConsentService::Accept() {
  if (!view_.Get()) return;
  // Set before the callback runs, so that Status() already says Obtained inside it.
  obtained_ = true;
  DestroyView();
  // The callback is taken out and the member cleared before the call. The callback may then show
  // another form without its new handler being wiped afterwards.
  auto done = std::move(onDismissed_);
  onDismissed_ = nullptr;
  if (done) done(nullptr);
}

// Leaves onDismissed_ alone, because Accept still needs it after the view is gone.
void StandInConsentService::DestroyView() {
  if (answerRoutine_ && engine::Engine::TryCurrent()) engine::StopRoutine(answerRoutine_);
  answerRoutine_ = {};
  if (engine::GameObject* view = view_.Get()) engine::GameObject::Destroy(view);
  view_.Reset();
}

}  // namespace platform
