#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/services/AppOpenAdService.h"
#include "platform/sdk/StandInSettings.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace platform {

// The app-open advertisements of a desktop build. Its settings (section "standin_app_open_ads",
// preferences "StandInOpenAds.<name>"):
//   loadDelay     real seconds from a load request to its answer (default 0.5);
//   noFill        1: a load answers without an advertisement;
//   showFails     1: a show fails;
//   duration      real seconds an advertisement stays before its close button (default 3.0);
//   valueMicros   the paid value of a show, micro-units (default 25000); currency "USD" by default.
// A shown advertisement is a full-screen view with a countdown and a close button; headless it
// closes itself when the countdown ends.
class StandInAppOpenAds : public engine::AppOpenAdBackend {
 public:
  static constexpr const char* kSection = "standin_app_open_ads";
  static constexpr const char* kPrefPrefix = "StandInOpenAds.";

  explicit StandInAppOpenAds(bool autoClose = false);
  ~StandInAppOpenAds() override;
  StandInAppOpenAds(const StandInAppOpenAds&) = delete;
  StandInAppOpenAds& operator=(const StandInAppOpenAds&) = delete;

  StandInSettings& settings() { return settings_; }

  void Load(const std::string& adUnitId,
            std::function<void(std::shared_ptr<engine::AppOpenAd>, const engine::AppOpenAdError*)> done) override;

  // What the player (or a test) does with an advertisement on screen.
  bool isShowing() const;
  void Close();
  int loads() const { return loads_; }
  int shows() const { return shows_; }

 private:
  class Ad;
  friend class Ad;
  void Show(const std::shared_ptr<Ad>& ad);
  void DestroyView();

  StandInSettings settings_{kSection, kPrefPrefix};
  bool autoClose_;
  int loads_ = 0;
  int shows_ = 0;
  std::weak_ptr<Ad> showing_;
  bool countdownDone_ = false;
  engine::Ref<engine::GameObject> view_;
  engine::Ref<engine::GameObject> closeButton_;
  engine::Ref<engine::Text> countdown_;
  engine::RoutineHandle routine_{};
};

}  // namespace platform
