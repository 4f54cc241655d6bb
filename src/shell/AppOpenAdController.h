#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"

namespace engine {
class AppOpenAd;
}

// Keeps one app-open advertisement loaded, shows it at launch when the splash asks and when the
// player comes back to the game, and tells the ad gateway when one is on screen.
class AppOpenAdController : public engine::Component {
 public:
  static inline const std::string OPEN_AD_DATA = "OpenAdData";
  // The gateway's minimal capping time around other full-screen ads, in seconds.
  static constexpr float kMinimalCappingTime = 3.0f;
  static constexpr float kReloadCheckInterval = 5.0f;

  // What the controller needs of the layers above it; the game's wiring registers these. Unset, a
  // hook does nothing and a query answers false.
  struct Hooks {
    // Sends one of the "openads_..." events through the kit's ad-event tracker.
    std::function<void(const std::string&)> trackEvent;
    // An interstitial or rewarded advertisement is on screen.
    std::function<bool()> otherAdVisible;
    // Sends a revenue event to the analytics service, its parameters in order.
    std::function<void(const std::string&, const std::vector<std::pair<std::string, std::string>>&)> logRevenueEvent;
    // The kit's stored attribution id and its device id.
    std::function<std::string()> attributionId;
    std::function<std::string()> deviceId;
  };

 private:
  struct State {
    engine::Ref<AppOpenAdController> Instance;
    engine::Event<> OpenAdStart;
    engine::Event<> OpenAdFinish;
    bool IsAdActive = false;
    bool IsAdOnLoading = false;
    bool IsAdReady = false;
    // The name of the analytics ad location: "app_open" at launch, "app_resume" on return.
    std::string location = "app_open";
    float lastAdImpressionTime = 0.0f;
    std::string adUnitId = "open_app_default";
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  static constexpr engine::Shared<&State::OpenAdStart> OpenAdStart{};
  static constexpr engine::Shared<&State::OpenAdFinish> OpenAdFinish{};
  // An app-open advertisement is on screen.
  static constexpr engine::Shared<&State::IsAdActive> IsAdActive{};
  static constexpr engine::Shared<&State::IsAdOnLoading> IsAdOnLoading{};
  // An advertisement has loaded since launch; never cleared.
  static constexpr engine::Shared<&State::IsAdReady> IsAdReady{};
  static constexpr engine::Shared<&State::location> location{};
  // Real seconds since start-up when an app-open advertisement last opened or closed.
  static constexpr engine::Shared<&State::lastAdImpressionTime> lastAdImpressionTime{};
  static constexpr engine::Shared<&State::adUnitId> adUnitId{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  // "enable_app_open_ads" is on and the RemoveAds setting is off.
  static bool IsEnabled();

  // Shows the loaded advertisement; the callback runs when it closes, or at once when none shows.
  void ShowAd(std::function<void()> callback);
  void LoadAd();
  void DestroyAd();
  bool HasAdObject() const;

  // The ad gateway's notices that an interstitial or rewarded advertisement opened or closed.
  void OnVideoAdOpenOrClose();
  // The application came back to the foreground (the SDK's state notice).
  void OnAppForegrounded();
  // A paid event of the loaded advertisement, in micro-units.
  void OnAdPaid(long long valueMicros, const std::string& currency);
  // The analytics parameters of a paid event, in the order they are sent.
  static std::vector<std::pair<std::string, std::string>> RevenueParameters(double value, const std::string& currency,
                                                                            const std::string& location);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  float videoAdImpressionTime = 0.0f;

 private:
  void Log(const std::string& message, int level = -1) const;
  void Track(const std::string& name) const;
  void AttachHandlers();
  void RunFinish();
  engine::Routine ReloadLoop();
  engine::Routine HandleForeground();

  std::shared_ptr<engine::AppOpenAd> adObject_;
  std::function<void()> onAdFinish_;
  // Ticks of the ad being used: a handler of a replaced advertisement is ignored.
  int adGeneration_ = 0;
};
