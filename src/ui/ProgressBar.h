#pragma once

#include "engine/Component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// A fill bar with an optional marker that rides on the fill's end.
class ProgressBar : public engine::Component {
 public:
  engine::Ref<engine::Image> progressImage;
  engine::Ref<engine::RectTransform> indicator;
  bool hasIndicator = false;
  float currentProgress = 0.0f;

  // Clamped to 0..1.
  void SetProgress(float progress);

  void Start() override;
  bool WantsUpdate() const override { return false; }
};
