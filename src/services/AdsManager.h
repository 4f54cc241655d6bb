#pragma once

#include "engine/Event.h"
#include "engine/Shared.h"

// What a rewarded advertisement pays for; `none` for interstitials.
enum class RewardType;

// The ad gateway. Until the ad network stand-in is connected it keeps the capping clock only.
class AdsManager {
 public:
  // Stamps the screen-open time from which menu interstitials wait their capping.
  static void ResetLastFsImpressionFromScreen();
  // Toggles the banner in the editor only; a desktop build is not the editor, so nothing happens.
  static void TestShowBanner(bool ignored);
  static double lastFsImpressionFromScreen() { return lastFsImpressionFromScreen_; }
  // Recomputes whether the banner may show from the remote switch; the banner unit is not
  // connected yet, so the rule is only kept.
  static void UpdateBannerAdControl();
  static bool bannerAllowed() { return bannerAllowed_; }

 private:
  struct State {
    double lastFsImpressionFromScreen_ = 0.0;
    bool BannerAdByConfig = false;
    int BannerAdBySession = 0;
    bool bannerAllowed_ = false;
    engine::Event<RewardType, bool> OnAdClose;
  };

 public:
  // An interstitial or a rewarded advertisement closed (what it paid for, success).
  static constexpr engine::Shared<&State::OnAdClose> OnAdClose{};

 private:
  static constexpr engine::Shared<&State::lastFsImpressionFromScreen_> lastFsImpressionFromScreen_{};
  static constexpr engine::Shared<&State::bannerAllowed_> bannerAllowed_{};

 public:
  // The remote banner switch and the launch count from which the banner may show.
  static constexpr engine::Shared<&State::BannerAdByConfig> BannerAdByConfig{};
  static constexpr engine::Shared<&State::BannerAdBySession> BannerAdBySession{};
};
