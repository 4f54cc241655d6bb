#pragma once

#include "engine/Shared.h"

// The ad gateway. Until the ad network stand-in is connected it keeps the capping clock only.
class AdsManager {
 public:
  // Stamps the screen-open time from which menu interstitials wait their capping.
  static void ResetLastFsImpressionFromScreen();
  // Toggles the banner in the editor only; a desktop build is not the editor, so nothing happens.
  static void TestShowBanner(bool ignored);
  static double lastFsImpressionFromScreen() { return lastFsImpressionFromScreen_; }

 private:
  struct State {
    double lastFsImpressionFromScreen_ = 0.0;
  };

 private:
  static constexpr engine::Shared<&State::lastFsImpressionFromScreen_> lastFsImpressionFromScreen_{};
};
