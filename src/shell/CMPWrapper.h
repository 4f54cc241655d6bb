#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class ConsentForm;
struct ConsentError;
}  // namespace engine

// The advertising-consent flow: asks the consent service at start-up whether consent is needed and
// is the last gate of the splash, which starts the game only once the check has passed. The
// settings screen can show the form again.
class CMPWrapper : public engine::Component {
 public:
  // "enable_cmp" when the remote configuration has no value for it.
  static constexpr bool kDefaultEnabled = true;

  // What the flow needs of the layers above it; the game's wiring registers these.
  struct Hooks {
    // Sends "cmp_popup_show" or "cmp_popup_finish" through the analytics hub's consent entry.
    std::function<void(const std::string&)> trackConsentEvent;
  };

 private:
  struct State {
    engine::Ref<CMPWrapper> Instance;
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  static constexpr engine::Shared<&State::hooks> hooks{};
  // Each 32 upper-case hexadecimal characters; the consent service's debug settings apply to them.
  static inline const std::vector<std::string> kTestDeviceIds{
      "3F2A9C4B7D1E4A6F8B0C2D4E6F8A0B1C", "9E8D7C6B5A4F3E2D1C0B9A8F7E6D5C4B", "A1B2C3D4E5F60718293A4B5C6D7E8F90"};

  // Raised each time the check passes (also for a form shown again from the settings).
  std::function<void()> OnConsentCheckPassed;
  // Raised when a loaded form is shown.
  std::function<void()> OnConsentFormLoaded;
  bool canShow = true;
  bool isForce = false;
  bool isRequire = true;

  void CheckConsentInformation();
  // "enable_cmp" of the remote configuration.
  void UpdateConfig();
  // The start-up gate: the continuation runs once, when consent is settled.
  void TryLoadConsentForm(std::function<void()> continuation);
  // Shows the form again (the settings screen); never runs the start-up's continuation again.
  void ForceShowConsentForm();
  bool ConsentCheckPassed() const { return consentCheckPassed_; }
  bool HasLoadedForm() const { return consentForm_ != nullptr; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnConsentInfoUpdated(const engine::ConsentError* error);
  void OnLoadConsentForm(std::shared_ptr<engine::ConsentForm> form, const engine::ConsentError* error);
  void OnFormDismissed(const engine::ConsentError* error);
  void PassConsentCheck();
  void TrySkipConsentCheck();
  void LogError(const engine::ConsentError& error) const;

  bool consentCheckPassed_ = false;
  // The time scale is 0 only while the gate waits for a form it loaded.
  bool holdsTimeScale_ = false;
  std::shared_ptr<engine::ConsentForm> consentForm_;
  // The splash's continuation: runs once, with the first pass after the gate.
  std::function<void()> continuation_;
};
