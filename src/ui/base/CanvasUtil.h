#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class Transform;
}

// The factor between screen pixels and menu-canvas units (pixels x scaleFactor = canvas units),
// from the canvas's reference resolution: screens taller than the reference are matched by width,
// the others by height. On screens wider than the reference it also shrinks the elements listed
// in affectedByRatio by ratioScale.
class CanvasUtil : public engine::Component {
 public:
  // Used when the object has no canvas scaler that says otherwise.
  static constexpr float referenceWidth = 1080.0f;
  static constexpr float referenceHeight = 1920.0f;

 private:
  struct State {
    float scaleFactor = 1.0f;
    engine::Ref<CanvasUtil> instance;
  };

 public:
  // The menu canvas's factor; 1 until a CanvasUtil has computed it. A process has one menu canvas,
  // so the factor is kept once for everyone who converts pixels.
  static constexpr engine::Shared<&State::scaleFactor> scaleFactor{};
  // The first CanvasUtil made: the one on the UI hub's object.
  static constexpr engine::Shared<&State::instance> instance{};

  // Screen aspect (height over width) relative to the reference's; below 1 on wider screens.
  float ratioScale = 1.0f;
  std::vector<engine::Ref<engine::Transform>> affectedByRatio;
  bool isUpdated = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Computes the factors once (also run when the component is created).
  void UpdateScale();
  // Shrinks affectedByRatio to ratioScale on a screen wider than the reference.
  void ScaleObjectsByRatio();
  // The reference of the canvas scaler on this object, else 1080 x 1920.
  engine::Vector2 ReferenceResolution() const;

  static float ComputeScaleFactor(float screenWidth, float screenHeight);
  static float ComputeScaleFactor(float screenWidth, float screenHeight, float refWidth, float refHeight);
  static float ComputeRatioScale(float screenWidth, float screenHeight, float refWidth, float refHeight);
};
