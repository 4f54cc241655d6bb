/*
 * Follows the banner's visibility with a placeholder and, on notched screens, with the position of
 * a top area. OnEnable subscribes to the ads event; Start then prepares the measurements and
 * applies the current banner state. Later events take the same path through OnBannerAdsShow and
 * AdjustNotch, until OnDisable unsubscribes.
 */
#include "ui/layout/BannerUIOverlay.h"

#include <string>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameSystem.h"

namespace {

// Two decimals each: {1.5, -20} becomes "(1.50, -20.00)".
std::string PositionText(engine::Vector2 v) {
  return "(" + engine::FormatNumber(v.x, "F2") + ", " + engine::FormatNumber(v.y, "F2") + ")";
}

}  // namespace

void BannerUIOverlay::OnEnable() {
  bannerHandle_ = AdsManager::OnBannerAdsShow->Add(
      [this](bool isShown, AdsManager::BannerSize size) { OnBannerAdsShow(isShown, size); }, this);
}

void BannerUIOverlay::OnDisable() {
  AdsManager::OnBannerAdsShow->Remove(bannerHandle_);
  bannerHandle_ = 0;
  OnDisableEvent();
}

// OnEnableEvent is called from here, not from OnEnable, which just subscribes.
void BannerUIOverlay::Start() {
  OnEnableEvent();
  // OnEnableEvent is virtual and an override may skip the offsets; if they are already computed
  // for this screen, this does nothing.
  CalculateOffsetForBanner();
  // The banner may have appeared before this overlay subscribed, so its present state is applied
  // by hand.
  OnBannerAdsShow(AdsManager::IsBannerAdVisible(), AdsManager::BANNER_SIZE);
}

void BannerUIOverlay::OnEnableEvent() {
  engine::Transform* parent = transform().parent();
  GameSystem::Log(name() + " " + (parent ? parent->name() : std::string()) + " on enable load banner", _debugLevel);
  // The notch first, then the offsets, then the placeholder: each step has its inputs.
  SetupNotchData();
  OnEnableReadAndCalculateData();
  CalculateOffsetForBanner();
  SetupBannerUIHeight();
}

// Records the resting position once. It must run before the top area is raised, or the raised
// position would become the one restored later.
void BannerUIOverlay::OnEnableReadAndCalculateData() {
  if (originAnchorPositionRecorded) return;
  if (engine::RectTransform* top = topAreaRect.Get()) {
    originAnchorPosition = top->anchoredPosition();
    originAnchorPositionRecorded = true;
  }
}

void BannerUIOverlay::SetupNotchData() {
  BannerLayout::SetupNotchData();
}

void BannerUIOverlay::SetupBannerUIHeight() {
  engine::RectTransform* placeholder = bannerUI.Get();
  if (!placeholder) return;
  placeholder->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, BannerLayout::BannerHeight());
}

// The reported size is ignored; the height comes from BannerLayout.
void BannerUIOverlay::OnBannerAdsShow(bool isShown, AdsManager::BannerSize /*size*/) {
  GameSystem::Log(name() + " on banner ads show", _debugLevel);
  if (engine::RectTransform* placeholder = bannerUI.Get()) {
    // The screen may have changed since the placeholder was sized.
    if (isShown) SetupBannerUIHeight();
    placeholder->gameObject()->SetActive(isShown);
  }
  AdjustNotch(isShown);
}

// notchAdjusted makes repeated events of the same kind do nothing. With an origin y of -40 and a
// notch of 60, showing moves the area to 20 and hiding returns it to -40.
void BannerUIOverlay::AdjustNotch(bool isShown) {
  if (!BannerLayout::HaveNotch()) return;
  engine::RectTransform* top = topAreaRect.Get();
  if (!top) return;
  // Covers a topAreaRect that was assigned after Start.
  OnEnableReadAndCalculateData();
  const engine::Vector2 before = top->anchoredPosition();
  std::string lead;
  if (isShown && !notchAdjusted) {
    top->SetAnchoredPosition(originAnchorPosition + engine::Vector2{0.0f, notchHeight});
    notchAdjusted = true;
    lead = name() + " Adjust notch, Top anchor before = ";
  } else if (!isShown && notchAdjusted) {
    top->SetAnchoredPosition(originAnchorPosition);
    notchAdjusted = false;
    lead = "A" + name() + " adjust notch, Top anchor before = ";
  } else {
    return;
  }
  GameSystem::Log(lead + PositionText(before) + ", top anchor now = " + PositionText(top->anchoredPosition()) + ", " +
                      engine::Format("original pos = {0}, ", PositionText(originAnchorPosition)) +
                      engine::Format("notch height = {0}, ", notchHeight.value()) +
                      engine::Format("banner height = {0}, ", bannerHeight.value()),
                  _debugLevel);
}
