#pragma once

#include <string>

#include "services/kit/AdsTypes.h"

class AdLogic;

// What an ad adapter gives the kit's ad layer: one load-and-show logic per format, the banner
// and the user id.
class IAdAdapter {
 public:
  virtual ~IAdAdapter() = default;
  virtual AdLogic* interstitial() = 0;
  virtual AdLogic* rewardVideo() = 0;
  virtual void HandleBeforeAdShow() = 0;
  virtual void HandleAfterAdShow() = 0;
  virtual void ShowBanner(BannerPosition position) = 0;
  virtual void HideBanner() = 0;
  virtual void SetUserId(const std::string& id) = 0;
};
