/*
 * Works out the banner's height, the notch and the extra top offset, and keeps them in shared
 * state. The getters at the end first run CalculateOffsetForBanner, which returns at once while
 * screen size, dpi, safe area and canvas scale match the values last used, and otherwise measures
 * the notch and recalculates.
 */
#include "ui/base/BannerLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "shell/GameSystem.h"
#include "ui/base/CanvasUtil.h"

namespace {

// Whole pixels: anything but an exact 0 is an inset.
bool IsApproximatelyZero(float value) {
  const float a = std::fabs(value);
  // The relative term never exceeds a itself, so only the tiny denormal bound can make this true:
  // 0 passes, 1 pixel does not.
  return a < std::max(1e-6f * a, 8.0f * std::numeric_limits<float>::denorm_min());
}

}  // namespace

BannerLayout::Inputs BannerLayout::CurrentInputs() {
  const auto& s = engine::Engine::Current().screen();
  return {s.width, s.height, s.dpi, s.safeArea, CanvasScaleFactor()};
}

float BannerLayout::CanvasScaleFactor() {
  // A zero or negative factor falls back to 1, which leaves pixel values unchanged.
  const float f = CanvasUtil::scaleFactor;
  return f > 0.0f ? f : 1.0f;
}

float BannerLayout::GetNotchHeightPixel() {
  // A screen 2400 high with a safe area 2280 high gives 120; insets at the top and bottom both
  // count.
  return static_cast<float>(engine::Screen::height()) - engine::Screen::safeArea().height;
}

void BannerLayout::SetupNotchData() {
  const float notchPx = GetNotchHeightPixel();
  haveNotch = !IsApproximatelyZero(notchPx);
  // In canvas units, like every other offset here: pixels divided by the canvas's pixels per unit.
  notchHeight = notchPx * CanvasScaleFactor();
  GameSystem::Log(engine::Format("Have Notch = {0},", haveNotch.value()) +
                      engine::Format(" Notch adjustment = {0},", notchHeight.value()) +
                      engine::Format(" notchPx = {0}", notchPx),
                  _debugLevel);
}

void BannerLayout::CalculateOffsetForBanner() {
  const Inputs inputs = CurrentInputs();
  auto& state = engine::StateOf<State>();
  if (state.offetCalculated && state.computedFor == inputs) return;
  // The notch is measured here, not only by an overlay, so the offset never uses a stale one.
  SetupNotchData();
  const float scale = inputs.canvasScale;
  // A dp is one pixel at 160 dpi, so 50 dp at 320 dpi would be 100 pixels.
  const float bannerPx = inputs.dpi * bannerHeightDp / 160.0f;
  bannerHeight = bannerPx * scale;
  GameSystem::Log(engine::Format("Banner Ads height = {0},", bannerHeight.value()) +
                      engine::Format(" bannerPx = {0},", bannerPx) +
                      engine::Format(" bannerHeightDp = {0}, ", bannerHeightDp),
                  _debugLevel);
  const float n = GetNotchHeightPixel() * scale;
  const float extra = haveNotch ? n : bannerHeight - n;
  extraOffsetTopOnBannerActive = std::max(0.0f, extra);
  // Remembers the inputs taken at entry; the next call recalculates as soon as one of them
  // differs.
  state.computedFor = inputs;
  offetCalculated = true;
}

float BannerLayout::BannerHeight() {
  CalculateOffsetForBanner();
  return bannerHeight;
}

float BannerLayout::ExtraOffsetTopOnBannerActive() {
  CalculateOffsetForBanner();
  return extraOffsetTopOnBannerActive;
}

bool BannerLayout::HaveNotch() {
  CalculateOffsetForBanner();
  return haveNotch;
}

float BannerLayout::NotchHeight() {
  CalculateOffsetForBanner();
  return notchHeight;
}
