#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
}  // namespace engine

// The full-screen zoom between scenes: a picture that grows over the screen while it fades in, or
// shrinks away while it fades out. The object shows itself for the zoom and hides when it ends.
class EffectTransition : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 1.5f;
  static constexpr float kScaleSeconds = 2.0f;
  static constexpr float kZoomInScale = 20.0f;
  static constexpr float kZoomOutScale = 0.0f;

  engine::Ref<engine::Image> background;

  bool WantsUpdate() const override { return false; }
  void ZoomInEffect();
  void ZoomOutEffect();

 private:
  void Zoom(float alphaFrom, float alphaTo, float scale);
};
