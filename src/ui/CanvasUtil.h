#pragma once

#include "engine/Component.h"

// The number of reference-canvas units per screen pixel, for turning finger movement in pixels
// into canvas units. The reference is 1080x1920; screens taller than it are matched by width.
class CanvasUtil : public engine::Component {
 public:
  static constexpr float referenceWidth = 1080.0f;
  static constexpr float referenceHeight = 1920.0f;

  // 1 until a CanvasUtil is created.
  static inline float scaleFactor = 1.0f;

  void Awake() override;
  bool WantsUpdate() const override { return false; }

  static float ComputeScaleFactor(float screenWidth, float screenHeight);
};
