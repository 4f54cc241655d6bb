#pragma once

#include <tuple>

#include "engine/json/JsonRecord.h"
#include "services/kit/AdsTypes.h"
#include "services/kit/ZvkGDK.h"

// The base of an ad adapter's configuration, read from the adapter's section of the kit's
// configuration asset.
class ZvkGDK::AdAdapterConfig {
 public:
  virtual ~AdAdapterConfig() = default;

  // Seconds a load may stay unanswered; -1 waits without limit.
  int adLoadTimeoutInSecs = 60;
  // Seconds a show waits for an ad; 0 fails at once, -1 waits without limit.
  int adShowTimeoutInSecs = 5;
  BannerPosition bannerPosition = BannerPosition::BOTTOM;
  bool autoLogEvent = true;
  bool enableInterstitial = true;
  bool enableRewarded = true;
  bool enableBanner = true;
  // Silence the game and stop its clock while an ad is on screen.
  bool autoMute = true;
  bool autoTimeScale = true;
  float rewardAdShowSuccessRate = 1.0f;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("adLoadTimeoutInSecs", &ZvkGDK::AdAdapterConfig::adLoadTimeoutInSecs),
                      engine::JsonField("adShowTimeoutInSecs", &ZvkGDK::AdAdapterConfig::adShowTimeoutInSecs),
                      engine::JsonField("bannerPosition", &ZvkGDK::AdAdapterConfig::bannerPosition),
                      engine::JsonField("autoLogEvent", &ZvkGDK::AdAdapterConfig::autoLogEvent),
                      engine::JsonField("enableInterstitial", &ZvkGDK::AdAdapterConfig::enableInterstitial),
                      engine::JsonField("enableRewarded", &ZvkGDK::AdAdapterConfig::enableRewarded),
                      engine::JsonField("enableBanner", &ZvkGDK::AdAdapterConfig::enableBanner),
                      engine::JsonField("autoMute", &ZvkGDK::AdAdapterConfig::autoMute),
                      engine::JsonField("autoTimeScale", &ZvkGDK::AdAdapterConfig::autoTimeScale),
                      engine::JsonField("rewardAdShowSuccessRate", &ZvkGDK::AdAdapterConfig::rewardAdShowSuccessRate));
};
