#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "services/AdsManager.h"
#include "ui/base/BannerLayout.h"

namespace engine {
class RectTransform;
}

// Sizes a banner placeholder to the banner's height and shows it while the banner shows; on a
// notched screen it also raises a top area by the notch while the banner shows. The offsets are
// shared by every overlay (they live in BannerLayout so the run can read them too).
class BannerUIOverlay : public engine::Component {
 public:
  static constexpr auto bannerHeight = BannerLayout::bannerHeight;
  static constexpr auto haveNotch = BannerLayout::haveNotch;
  static constexpr auto notchHeight = BannerLayout::notchHeight;
  static constexpr auto extraOffsetTopOnBannerActive = BannerLayout::extraOffsetTopOnBannerActive;
  static constexpr auto offetCalculated = BannerLayout::offetCalculated;
  static constexpr LogLevel _debugLevel = BannerLayout::_debugLevel;

  engine::Ref<engine::RectTransform> bannerUI;
  engine::Ref<engine::RectTransform> topAreaRect;
  bool notchAdjusted = false;
  engine::Vector2 originAnchorPosition;
  bool originAnchorPositionRecorded = false;

  static void CalculateOffsetForBanner() { BannerLayout::CalculateOffsetForBanner(); }
  static float GetNotchHeightPixel() { return BannerLayout::GetNotchHeightPixel(); }

  void SetupNotchData();
  void SetupBannerUIHeight();
  void AdjustNotch(bool isShown);

  virtual void OnBannerAdsShow(bool isShown, AdsManager::BannerSize size);
  virtual void OnEnableReadAndCalculateData();
  virtual void OnEnableEvent();
  virtual void OnDisableEvent() {}

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::EventHandle bannerHandle_ = 0;
};
