#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/services/ConsentService.h"
#include "platform/sdk/StandInSettings.h"

namespace engine {
class GameObject;
}

namespace platform {

// The consent-management service of a desktop build. Its settings (section "standin_consent",
// preferences "StandInConsent.<name>"):
//   status     "NotRequired" (default), "Required", "Obtained" or "Unknown": the answer of the
//              consent information;
//   errorCode  an error code for the information update (0: none);
//   formFails  1: the form fails to load;
//   seconds    how long a headless form stays before it answers by itself (default 1.0).
// A shown form is a full-screen view with a button that gives consent; once closed, the status is
// "Obtained".
class StandInConsentService : public engine::ConsentBackend {
 public:
  static constexpr const char* kSection = "standin_consent";
  static constexpr const char* kPrefPrefix = "StandInConsent.";

  // autoAnswer: a shown form closes itself after its time (headless runs).
  explicit StandInConsentService(bool autoAnswer = false);
  ~StandInConsentService() override;
  StandInConsentService(const StandInConsentService&) = delete;
  StandInConsentService& operator=(const StandInConsentService&) = delete;

  StandInSettings& settings() { return settings_; }

  void RequestInfoUpdate(const engine::ConsentRequest& request,
                         std::function<void(const engine::ConsentError*)> done) override;
  void LoadForm(std::function<void(std::shared_ptr<engine::ConsentForm>, const engine::ConsentError*)> done) override;
  engine::ConsentStatus Status() const override;
  bool IsFormAvailable() const override;

  // What the player (or a test) does with a form on screen.
  bool isShowing() const { return view_.Get() != nullptr; }
  void Accept();
  engine::GameObject* view() const { return view_.Get(); }
  const engine::ConsentRequest& lastRequest() const { return lastRequest_; }

 private:
  class Form;
  void ShowForm(std::function<void(const engine::ConsentError*)> onDismissed);
  void DestroyView();

  StandInSettings settings_{kSection, kPrefPrefix};
  bool autoAnswer_;
  bool obtained_ = false;
  engine::ConsentRequest lastRequest_;
  std::function<void(const engine::ConsentError*)> onDismissed_;
  engine::Ref<engine::GameObject> view_;
  engine::RoutineHandle answerRoutine_{};
};

}  // namespace platform
