/*
 * Clamps a progress value, fills an image with it and moves an optional marker along that image's
 * width.
 */
#include "ui/ProgressBar.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void ProgressBar::Start() {
  hasIndicator = indicator.Get() != nullptr;
  // A progress set before the first frame places the marker now.
  SetProgress(currentProgress);
}

void ProgressBar::SetProgress(float progress) {
  currentProgress = engine::mathf::Clamp01(progress);
  engine::Image* image = progressImage.Get();
  if (image) image->SetFillAmount(currentProgress);
  engine::RectTransform* marker = indicator.Get();
  if (!hasIndicator || !marker) return;
  const auto* bar = image ? image->gameObject()->GetTransform<engine::RectTransform>() : nullptr;
  const float width = bar ? bar->width() : 0.0f;
  // The offset runs from minus half the width to plus half: at width 200, progress 0.25 gives 50 -
  // 100 = -50.
  marker->SetAnchoredPositionX(width * currentProgress - width / 2.0f);
}
