/*
 * Settles advertising consent and holds the start-up until that is done. Start requests the
 * consent state, which may settle the check early. TryLoadConsentForm stores the caller's
 * continuation, stops the time scale and loads a form if the check is still open. The various
 * outcomes meet in PassConsentCheck, which restores time, marks the check passed and releases the
 * continuation. ForceShowConsentForm uses the same form path without storing a continuation or
 * stopping time.
 */
#include "shell/CMPWrapper.h"

#include <utility>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/services/ConsentService.h"
#include "engine/services/RemoteConfigService.h"
#include "shell/RemoteConfig.h"

namespace {

void Write(const std::string& line) {
  engine::Log::Info("[CMP] " + line);
}

}  // namespace

void CMPWrapper::Awake() {
  if (!Instance.Get()) Instance = engine::Ref<CMPWrapper>(this);
}

void CMPWrapper::Start() {
  CheckConsentInformation();
}

void CMPWrapper::OnDestroy() {
  // Without this, a wrapper destroyed while waiting would leave the game at time scale 0.
  if (holdsTimeScale_) engine::Time::SetTimeScale(1.0f);
  if (Instance.Get() == this) Instance = engine::Ref<CMPWrapper>();
}

void CMPWrapper::CheckConsentInformation() {
  engine::ConsentRequest request;
  request.tagForUnderAgeOfConsent = false;
  request.debugGeographyEea = true;
  request.testDeviceIds = kTestDeviceIds;
  engine::Ref<CMPWrapper> self(this);
  engine::ConsentService::RequestInfoUpdate(request, [self](const engine::ConsentError* error) {
    if (CMPWrapper* c = self.Get()) c->OnConsentInfoUpdated(error);
  });
  Write("Updating consent info...");
}

void CMPWrapper::LogError(const engine::ConsentError& error) const {
  engine::Log::Error(engine::Format("[CMP] {0}. Code: {1}", error.message, error.code));
}

void CMPWrapper::OnConsentInfoUpdated(const engine::ConsentError* error) {
  if (error) {
    LogError(*error);
    // Only these two codes settle the check here; after another error it stays open and the gate
    // tries the form itself.
    if (error->code == 2 || error->code == 3) PassConsentCheck();
    return;
  }
  const engine::ConsentStatus status = engine::ConsentService::Status();
  if (engine::ConsentService::IsFormAvailable()) {
    // An available form with any other status leaves the check open for TryLoadConsentForm to
    // settle.
    if (status == engine::ConsentStatus::Obtained) PassConsentCheck();
    Write(std::string("Consent form available, consent ") + (consentCheckPassed_ ? "" : "not ") + "obtained");
  } else if (status == engine::ConsentStatus::NotRequired) {
    PassConsentCheck();
    isRequire = false;
    Write("Consent form not required");
  }
}

void CMPWrapper::UpdateConfig() {
  // The key has no built-in default: without a remote value the flow stays on, and the form still
  // shows only where the consent service says consent is required.
  const engine::RemoteValue<std::string> text = engine::RemoteConfigService::GetString(RemoteConfig::CMP);
  // A missing or empty text counts as no value, so the boolean reading is not consulted for it.
  if (!text || text.value->empty()) {
    canShow = kDefaultEnabled;
    return;
  }
  const engine::RemoteValue<bool> value = engine::RemoteConfigService::GetBool(RemoteConfig::CMP);
  canShow = value ? *value.value : kDefaultEnabled;
}

void CMPWrapper::PassConsentCheck() {
  // Time is restored only if this flow stopped it, so a pass without a wait leaves another owner's
  // time scale alone.
  if (holdsTimeScale_) {
    engine::Time::SetTimeScale(1.0f);
    holdsTimeScale_ = false;
  }
  // Set before the callbacks, so code they run already reads the check as passed.
  consentCheckPassed_ = true;
  Write("Setting time scale to 1 as consent check has been passed.");
  if (OnConsentCheckPassed) OnConsentCheckPassed();
  // Taken out and cleared before the call: later passes raise OnConsentCheckPassed again but find
  // no continuation, and the continuation may safely register a new one.
  std::function<void()> next = std::move(continuation_);
  continuation_ = nullptr;
  if (next) next();
}

void CMPWrapper::TryLoadConsentForm(std::function<void()> continuation) {
  isForce = false;
  continuation_ = std::move(continuation);
  // A disabled flow or a check already passed runs the continuation before this method returns,
  // with time never stopped.
  if (!canShow) {
    engine::Log::Warning("[CMP] Config is disable");
    PassConsentCheck();
    return;
  }
  if (consentCheckPassed_) {
    PassConsentCheck();
    Write("Consent check either completed or not required");
    return;
  }
  engine::Time::SetTimeScale(0.0f);
  // Remembers that the stop is ours; PassConsentCheck and OnDestroy rely on it to restore time.
  holdsTimeScale_ = true;
  Write("Setting time scale to 0 to wait for form completion.");
  engine::Ref<CMPWrapper> self(this);
  engine::ConsentService::LoadForm([self](std::shared_ptr<engine::ConsentForm> form, const engine::ConsentError* e) {
    if (CMPWrapper* c = self.Get()) c->OnLoadConsentForm(std::move(form), e);
  });
  Write("Loading consent form...");
}

void CMPWrapper::ForceShowConsentForm() {
  isForce = true;
  engine::Ref<CMPWrapper> self(this);
  engine::ConsentService::LoadForm([self](std::shared_ptr<engine::ConsentForm> form, const engine::ConsentError* e) {
    if (CMPWrapper* c = self.Get()) c->OnLoadConsentForm(std::move(form), e);
  });
}

void CMPWrapper::OnLoadConsentForm(std::shared_ptr<engine::ConsentForm> form, const engine::ConsentError* error) {
  // An error and a missing form are treated alike, so a waiting gate is released in both cases.
  if (error || !form) {
    if (error) LogError(*error);
    TrySkipConsentCheck();
    return;
  }
  Write("Consent form loaded");
  // Kept in the member before Show, so the form stays owned while it is on screen.
  consentForm_ = std::move(form);
  const engine::ConsentStatus status = engine::ConsentService::Status();
  // A status still unknown at the gate asks the player rather than leave the start-up waiting.
  const bool ask = status == engine::ConsentStatus::Required || isForce ||
                   (continuation_ && status == engine::ConsentStatus::Unknown);
  if (ask) {
    engine::Ref<CMPWrapper> self(this);
    // Showing does not pass the check; a waiting gate stays closed until the dismissal arrives.
    consentForm_->Show([self](const engine::ConsentError* e) {
      if (CMPWrapper* c = self.Get()) c->OnFormDismissed(e);
    });
    if (OnConsentFormLoaded) OnConsentFormLoaded();
    Write("Consent form required, showing form");
    if (hooks->trackConsentEvent) hooks->trackConsentEvent("cmp_popup_show");
  } else {
    PassConsentCheck();
    Write("Consent form either completed or not required");
  }
}

void CMPWrapper::OnFormDismissed(const engine::ConsentError* error) {
  if (error) {
    LogError(*error);
    TrySkipConsentCheck();
    return;
  }
  PassConsentCheck();
  Write(engine::Format("Consent check passed. Status: {0}", engine::ToText(engine::ConsentService::Status())));
  if (hooks->trackConsentEvent) hooks->trackConsentEvent("cmp_popup_finish");
}

void CMPWrapper::TrySkipConsentCheck() {
  Write("Trying to skip consent check...");
  // The start-up never waits for a form that failed: a gate that is waiting goes on.
  if (!consentCheckPassed_ && (!consentForm_ || continuation_)) {
    PassConsentCheck();
    Write("Consent check skipped");
  }
}
