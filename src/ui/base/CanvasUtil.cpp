#include "ui/base/CanvasUtil.h"

#include "engine/Engine.h"

void CanvasUtil::Awake() {
  scaleFactor =
      ComputeScaleFactor(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

float CanvasUtil::ComputeScaleFactor(float screenWidth, float screenHeight) {
  if (screenWidth <= 0.0f || screenHeight <= 0.0f) return 1.0f;
  const float ratio = (screenHeight / screenWidth) / (referenceHeight / referenceWidth);
  return ratio > 1.0f ? referenceWidth / screenWidth : referenceHeight / screenHeight;
}
