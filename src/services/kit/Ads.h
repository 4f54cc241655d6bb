#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Shared.h"
#include "services/kit/AdAdapterConfig.h"
#include "services/kit/AdsData.h"
#include "services/kit/AdsTypes.h"
#include "services/kit/ShowAdContext.h"
#include "services/kit/ZvkGDK.h"

class AdLogic;
class IAdAdapter;

// The kit's ad layer: takes show requests from the game, hands them to the adapter's logic of the
// format and reports back through the callbacks attached to the returned request (AdExtension).
// One request is in flight at a time. It also keeps the show statistics and the banner.
class ZvkGDK::Ads {
 public:
  using UserData = std::map<std::string, std::string>;

  // Finds the single ad adapter, starts loading both formats and serves a banner asked for before.
  static void Init();

  // The request in flight, or null (with a warning) while another is in flight or while no adapter
  // is there (the kit is not ready). showTimeoutInSecs, when given, replaces the configured show
  // time-out for this request only.
  static IAdCallback* ShowInterstitial(const std::string& placementName = {}, const UserData& userData = {},
                                       std::optional<int> showTimeoutInSecs = std::nullopt);
  static IAdCallback* ShowRewardedVideo(const std::string& placementName = {}, const UserData& userData = {},
                                        std::optional<int> showTimeoutInSecs = std::nullopt);

  static void ShowBanner(std::optional<BannerPosition> position = std::nullopt);
  static void HideBanner();
  // Stops the show of the request in flight.
  static void StopWaitForAd();
  // Stops the request in flight only while it is still waiting for an ad (not once one is up);
  // true when one was stopped.
  static bool StopWaitingRequest();

  static bool HasInterstitial();
  static bool HasRewardedVideo();
  static bool IsAdShowing();
  static bool IsInterstitialShowing();
  static bool IsRewardedVideoShowing();
  static bool IsBannerShowing() { return isBannerShowing_; }
  // Null while the kit has no ad adapter.
  static const AdAdapterConfig* adConfig();
  static bool hasAdapter() { return adapter_.value() != nullptr; }
  static IAdAdapter* adapter() { return adapter_; }

  // Capped while fewer whole seconds than a positive limit have passed since the format's last
  // success (counted from launch when there was none).
  static bool IsCapped(float interstitialCappingTime, float rewardedVideoCappingTime);
  static int TimeSinceLastInterstitialSucceed();
  static int TimeSinceLastVideoRewardSucceed();
  static int TimeSinceLastAdSucceed();
  static int TimeSinceLastInterstitialShowCalled();
  static int TimeSinceLastVideoRewardShowCalled();
  static int InterstitialShowCalledInSession();
  static int RewardVideoShowCalledInSession();

  static void SetUserId(const std::string& id);

  // The statistics, loaded on first use.
  static AdsData& localData();
  // The request in flight (null when none).
  static ShowAdContext* context() { return context_.value().get(); }

 private:
  friend class AdLogic;
  static IAdCallback* ShowRequest(AdType type, const std::string& placementName, const UserData& userData,
                                  std::optional<int> showTimeoutInSecs);
  static AdLogic* LogicOf(AdType type);
  // Mute and stop the clock while an ad is up, and back.
  static void HandleBeforeAdShow();
  static void HandleAfterAdShow();
  // Takes the request in flight out of the layer.
  static std::unique_ptr<ShowAdContext> TakeContext();

  struct State {
    std::unique_ptr<ShowAdContext> context;
    bool allowAdRequest = true;
    IAdAdapter* adapter = nullptr;
    const AdAdapterConfig* adConfig = nullptr;
    float savedVolume = -1.0f;
    float savedTimeScale = -1.0f;
    std::optional<AdsData> localData;
    bool isBannerShowing = false;
    std::optional<BannerPosition> showingBannerPosition;
  };
  static constexpr engine::Shared<&State::context> context_{};
  static constexpr engine::Shared<&State::adapter> adapter_{};
  static constexpr engine::Shared<&State::adConfig> adConfig_{};
  static constexpr engine::Shared<&State::savedVolume> savedVolume_{};
  static constexpr engine::Shared<&State::savedTimeScale> savedTimeScale_{};
  static constexpr engine::Shared<&State::localData> localData_{};
  static constexpr engine::Shared<&State::isBannerShowing> isBannerShowing_{};
  static constexpr engine::Shared<&State::showingBannerPosition> showingBannerPosition_{};

 public:
  // When false the load routines idle instead of requesting.
  static constexpr engine::Shared<&State::allowAdRequest> allowAdRequest{};
};
