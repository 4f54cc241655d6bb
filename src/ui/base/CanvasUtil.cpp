/*
 * Computes the menu canvas's scale when the component awakes and shares the pixel factor through
 * static state. Awake registers the instance and runs UpdateScale, which also scales the listed
 * elements; Start scales them again for lists filled in between. The isUpdated flag keeps the
 * factors from being computed twice.
 */
#include "ui/base/CanvasUtil.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

void CanvasUtil::Awake() {
  if (!instance.Get()) instance = engine::Ref<CanvasUtil>(this);
  UpdateScale();
}

void CanvasUtil::Start() {
  // Screens built in code fill affectedByRatio after the component is made.
  ScaleObjectsByRatio();
}

// A later CanvasUtil that never became the instance must not clear the registered one.
void CanvasUtil::OnDestroy() {
  if (instance.Get() == this) instance.value() = {};
}

engine::Vector2 CanvasUtil::ReferenceResolution() const {
  if (const auto* scaler = GetComponent<engine::CanvasScaler>()) {
    const engine::Vector2 r = scaler->referenceResolution;
    if (r.x > 0.0f && r.y > 0.0f) return r;
  }
  return {referenceWidth, referenceHeight};
}

void CanvasUtil::UpdateScale() {
  if (isUpdated) return;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const engine::Vector2 ref = ReferenceResolution();
  ratioScale = ComputeRatioScale(w, h, ref.x, ref.y);
  scaleFactor = ComputeScaleFactor(w, h, ref.x, ref.y);
  isUpdated = true;
  ScaleObjectsByRatio();
}

// Sets the scale rather than multiplying it, so the repeated call from Start does no harm.
void CanvasUtil::ScaleObjectsByRatio() {
  if (ratioScale >= 1.0f) return;
  for (const auto& ref : affectedByRatio) {
    if (engine::Transform* t = ref.Get()) t->SetLocalScale({ratioScale, ratioScale, ratioScale});
  }
}

float CanvasUtil::ComputeRatioScale(float screenWidth, float screenHeight, float refWidth, float refHeight) {
  if (screenWidth <= 0.0f || screenHeight <= 0.0f || refWidth <= 0.0f || refHeight <= 0.0f) return 1.0f;
  return (screenHeight / screenWidth) / (refHeight / refWidth);
}

// A 1440 x 1920 screen against 1080 x 1920 has ratio 0.75, so height decides: 1920 / 1920 = 1. At
// 1080 x 2400 the ratio is 1.25 and width decides.
float CanvasUtil::ComputeScaleFactor(float screenWidth, float screenHeight, float refWidth, float refHeight) {
  if (screenWidth <= 0.0f || screenHeight <= 0.0f || refWidth <= 0.0f || refHeight <= 0.0f) return 1.0f;
  const float ratio = ComputeRatioScale(screenWidth, screenHeight, refWidth, refHeight);
  return ratio > 1.0f ? refWidth / screenWidth : refHeight / screenHeight;
}

float CanvasUtil::ComputeScaleFactor(float screenWidth, float screenHeight) {
  return ComputeScaleFactor(screenWidth, screenHeight, referenceWidth, referenceHeight);
}
