#pragma once

#include "engine/Math.h"
#include "engine/Shared.h"
#include "shell/LogLevel.h"

// The banner and notch offsets of the menus, kept low so the run can read them too: the banner's
// height in canvas units and how far top-anchored layout moves down while a banner shows. They
// are computed when first needed and kept; they are computed again only when the screen, its
// safe area, its dpi or the canvas scale factor differ from the ones they were computed for
// (the safe area may be measured after the first request).
class BannerLayout {
 public:
  // A banner is 50 density-independent units high.
  static constexpr float bannerHeightDp = 50.0f;
  static constexpr LogLevel _debugLevel = LogLevel::Debug;

 private:
  struct Inputs {
    int width = 0;
    int height = 0;
    float dpi = 0.0f;
    engine::Rect safeArea;
    float canvasScale = 0.0f;
    bool operator==(const Inputs&) const = default;
  };
  struct State {
    float bannerHeight = 0.0f;
    bool haveNotch = false;
    float notchHeight = 0.0f;
    float extraOffsetTopOnBannerActive = 0.0f;
    bool offetCalculated = false;
    Inputs computedFor;
  };
  static Inputs CurrentInputs();

 public:
  // Canvas units.
  static constexpr engine::Shared<&State::bannerHeight> bannerHeight{};
  // The safe area is shorter than the screen.
  static constexpr engine::Shared<&State::haveNotch> haveNotch{};
  // The notch in canvas units.
  static constexpr engine::Shared<&State::notchHeight> notchHeight{};
  // Canvas units, never below 0.
  static constexpr engine::Shared<&State::extraOffsetTopOnBannerActive> extraOffsetTopOnBannerActive{};
  static constexpr engine::Shared<&State::offetCalculated> offetCalculated{};

  // Measures the notch from the screen's safe area.
  static void SetupNotchData();
  // Computes the banner height and the extra top offset, after measuring the notch; does nothing
  // while they are computed for the current screen.
  static void CalculateOffsetForBanner();
  // Screen height minus safe-area height, in pixels.
  static float GetNotchHeightPixel();
  // The menu canvas's pixels-to-units factor (1 without a menu canvas).
  static float CanvasScaleFactor();

  // The values, computed first when needed.
  static float BannerHeight();
  static float ExtraOffsetTopOnBannerActive();
  static bool HaveNotch();
  static float NotchHeight();
};
