#pragma once

#include "engine/Component.h"
#include "engine/Shared.h"

// The number of reference-canvas units per screen pixel, for turning finger movement in pixels
// into canvas units. The reference is 1080x1920; screens taller than it are matched by width.
class CanvasUtil : public engine::Component {
 public:
  static constexpr float referenceWidth = 1080.0f;
  static constexpr float referenceHeight = 1920.0f;

 private:
  struct State {
    float scaleFactor = 1.0f;
  };

 public:
  // 1 until a CanvasUtil is created.
  static constexpr engine::Shared<&State::scaleFactor> scaleFactor{};

  void Awake() override;
  bool WantsUpdate() const override { return false; }

  static float ComputeScaleFactor(float screenWidth, float screenHeight);
};
