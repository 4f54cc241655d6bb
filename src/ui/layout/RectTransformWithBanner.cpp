/*
 * Shifts a rect's top edge, and with moveBottom its bottom edge, down while a banner ad is
 * visible. Awake stores the edges and the canvas scale; banner events, Start, later enables and
 * the listed game states then lead to UpdateWithBanner. That method computes from the stored edges
 * and not from the current ones, so repeated calls do not add up and a hidden banner brings the
 * stored edges back.
 */
#include "ui/layout/RectTransformWithBanner.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameSystem.h"
#include "ui/base/BannerLayout.h"
#include "ui/base/CanvasUtil.h"

void RectTransformWithBanner::Awake() {
  rect = engine::Ref<engine::RectTransform>(gameObject()->GetTransform<engine::RectTransform>());
  RecordEdges();
  if (!canvasUtil.Get()) canvasUtil = engine::Ref<CanvasUtil>(GetCanvasUtil());
  UpdateScaleFactor();
}

void RectTransformWithBanner::RecordEdges() {
  engine::RectTransform* r = rect.Get();
  if (!r) return;
  anchorTop = r->anchorMax().y;
  anchorBottom = r->anchorMin().y;
  offsetTop = r->offsetMax().y;
  offsetBottom = r->offsetMin().y;
}

CanvasUtil* RectTransformWithBanner::GetCanvasUtil() {
  if (CanvasUtil* set = canvasUtil.Get()) return set;
  // The menu canvas's own, else one above this rect.
  if (CanvasUtil* menu = CanvasUtil::instance.Get()) return menu;
  return GetComponentInParent<CanvasUtil>();
}

void RectTransformWithBanner::UpdateScaleFactor() {
  CanvasUtil* util = canvasUtil.Get();
  if (!util) {
    GameSystem::Log("Canvas Util not found on object " + name(), LogLevel::Warning);
    scaleFactor = 1.0f;
    return;
  }
  // The factor read next is shared by all canvas utils, so it is brought up to date first unless
  // this util is already marked as updated.
  if (!util->isUpdated) util->UpdateScale();
  scaleFactor = CanvasUtil::scaleFactor;
}

void RectTransformWithBanner::Start() {
  isStarted = true;
  UpdateWithBanner(AdsManager::IsBannerAdVisible());
}

void RectTransformWithBanner::OnEnable() {
  bannerHandle_ = AdsManager::OnBannerAdsShow->Add(
      [this](bool visible, AdsManager::BannerSize size) { OnBannerVisibilityChanged(visible, size); }, this);
  stateHandle_ = StatesManager::OnGameStateChanged->Add([this](GameState state) { OnGameStateChanged(state); }, this);
  // The first enable comes before Start, which does that update itself. Later enables catch up on
  // banner changes missed while unsubscribed.
  if (isStarted) UpdateWithBanner(AdsManager::IsBannerAdVisible());
}

void RectTransformWithBanner::OnDisable() {
  AdsManager::OnBannerAdsShow->Remove(bannerHandle_);
  StatesManager::OnGameStateChanged->Remove(stateHandle_);
  bannerHandle_ = stateHandle_ = 0;
}

void RectTransformWithBanner::OnBannerVisibilityChanged(bool visible, AdsManager::BannerSize /*size*/) {
  UpdateWithBanner(visible);
}

void RectTransformWithBanner::OnGameStateChanged(GameState state) {
  // With an empty updateOnStates no state change causes an update.
  if (std::find(updateOnStates.begin(), updateOnStates.end(), state) == updateOnStates.end()) return;
  // Drops a refresh that is still waiting, so several state changes within one frame end in a
  // single update.
  engine::StopRoutine(pending_);
  pending_ = engine::StartRoutine(this, UpdateNextFrame());
}

engine::Routine RectTransformWithBanner::UpdateNextFrame() {
  // The new state's screens settle their layout in this frame first.
  co_await engine::NextFrame();
  UpdateWithBanner(AdsManager::IsBannerAdVisible());
}

void RectTransformWithBanner::UpdateWithBanner(bool bannerVisible) {
  engine::RectTransform* r = rect.Get();
  if (!r) return;
  const float e = bannerVisible ? BannerLayout::ExtraOffsetTopOnBannerActive() : 0.0f;
  if (property == RectTransformProperty::Offset) {
    // Offsets take e as it is; only the anchor path below divides by the scale and the screen
    // height.
    r->SetOffsetMax({r->offsetMax().x, offsetTop - e});
    if (moveBottom) r->SetOffsetMin({r->offsetMin().x, offsetBottom - e});
    return;
  }
  const float screenHeight = static_cast<float>(engine::Screen::height());
  const float factor = scaleFactor > 0.0f ? scaleFactor : 1.0f;
  // With e 150, factor 1.5 and height 2000, d is 0.05 and a top anchor of 1 becomes 0.95. A height
  // of 0 gives no shift.
  const float d = screenHeight > 0.0f ? e / factor / screenHeight : 0.0f;
  r->SetAnchorMax({r->anchorMax().x, anchorTop - d});
  if (moveBottom) r->SetAnchorMin({r->anchorMin().x, anchorBottom - d});
}
