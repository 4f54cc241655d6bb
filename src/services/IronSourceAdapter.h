#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/json/JsonRecord.h"
#include "engine/services/AdNetworkService.h"
#include "services/kit/AdAdapterConfig.h"
#include "services/kit/AdLogic.h"
#include "services/kit/AdapterContext.h"
#include "services/kit/IAdAdapter.h"

class IronSourceAdapter;

// The ad network's settings: the section "Ironsource" of the kit's configuration asset, over the
// kit's ad settings.
class IronSourceConfig : public ZvkGDK::AdAdapterConfig {
 public:
  using ConfigBase = ZvkGDK::AdAdapterConfig;
  static constexpr const char* kSection = "Ironsource";

  std::string AndroidAppKey;
  std::string IOSAppKey;
  bool validateIntegration = false;
  bool shouldTrackNetworkState = true;

  static constexpr auto jsonFields = std::tuple_cat(
      ZvkGDK::AdAdapterConfig::jsonFields,
      std::make_tuple(engine::JsonField("AndroidAppKey", &IronSourceConfig::AndroidAppKey),
                      engine::JsonField("IOSAppKey", &IronSourceConfig::IOSAppKey),
                      engine::JsonField("validateIntegration", &IronSourceConfig::validateIntegration),
                      engine::JsonField("shouldTrackNetworkState", &IronSourceConfig::shouldTrackNetworkState)));
};

// One format of the ad network as the kit's load-and-show logic: it asks the network and passes
// the network's reports of its unit on to the kit.
class ISAdLogic : public AdLogic {
 public:
  explicit ISAdLogic(engine::AdUnit unit);
  ~ISAdLogic() override;
  bool isAdReady() const override;
  engine::AdUnit unit() const { return unit_; }

 protected:
  void RequestAd() override;
  void ShowAd() override;

 private:
  void OnNetworkEvent(const engine::AdNetworkEvent& event);
  engine::AdUnit unit_;
  engine::EventHandle listener_ = 0;
};

class ISInterstitialLogic : public ISAdLogic {
 public:
  ISInterstitialLogic() : ISAdLogic(engine::AdUnit::Interstitial) {}
  AdType adType() const override { return AdType::Interstitial; }

 protected:
  void RequestAd() override;
  void OnAdShowCalled() override;
  void OnAdShowReady() override;
  void OnAdShowNotReady(AdShowReadyStatus status) override;
};

class ISRewardedVideoLogic : public ISAdLogic {
 public:
  ISRewardedVideoLogic() : ISAdLogic(engine::AdUnit::RewardedVideo) {}
  AdType adType() const override { return AdType::VideoReward; }
  IronSourceAdapter* adapter = nullptr;

 protected:
  // The network loads rewarded videos by itself; one it already holds answers at once.
  void RequestAd() override;
  void ShowAd() override;
  void OnAdShowCalled() override;
  void OnAdShowReady() override;
  void OnAdShowNotReady(AdShowReadyStatus status) override;
};

// The game's adapter for the ad network: registered with the kit at start-up, it starts the
// network with the interstitial unit (rewarded video and banner follow once the tutorial is
// passed) and gives the kit one logic per format.
class IronSourceAdapter : public AdapterT<IronSourceConfig>,
                          public IAdAdapter,
                          public IOnApplicationPause,
                          public IOnApplicationFocus {
 public:
  static constexpr const char* VERSION = "7.2.6";
  static constexpr const char* KEY_IMPRESSION_DATA = "impressionData";

  IronSourceAdapter();
  ~IronSourceAdapter() override;

  // Registers the adapter's factory with the kit; call before the kit starts (once per game).
  static void AutoStart();
  static std::unique_ptr<IronSourceAdapter> CreateAdapter(const std::shared_ptr<const ConfigAsset>& asset);

  // Starts the rewarded-video and banner units once the tutorial song is behind the player; once
  // per game.
  static void InitRemainingAdUnits();
  // The consent the start-up's consent check settled: true once it passed.
  static bool ConsentResult();
  static bool remainingAdUnitsStarted() { return remainingStarted_; }
  static bool IsTutorialPassed();

  AdLogic* interstitial() override { return &_interLogic; }
  AdLogic* rewardVideo() override { return &_rewardedLogic; }
  void HandleBeforeAdShow() override {}
  void HandleAfterAdShow() override {}
  void ShowBanner(BannerPosition position) override;
  void HideBanner() override;
  void SetUserId(const std::string& id) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool) override {}

 protected:
  void Init(std::function<void(bool)> onComplete) override;

 private:
  // Runs when the network reports its start.
  void InitWexoCat();
  static void LoadImpressionData();
  static void ImpressionDataReadyEvent(const engine::AdImpression& record);
  // Hands the consent result to the network whenever it changes.
  void PushConsent();
  std::optional<bool> consentSent_;
  engine::EventHandle impressionListener_ = 0;

  ISInterstitialLogic _interLogic;
  ISRewardedVideoLogic _rewardedLogic;
  engine::EventHandle initListener_ = 0;

  struct State {
    bool remainingStarted_ = false;
  };
  static constexpr engine::Shared<&State::remainingStarted_> remainingStarted_{};
};
