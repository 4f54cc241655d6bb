#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "run/tuning/IScreenPercentagePosition.h"

namespace engine {
class RectTransform;
}

// A menu background layer that covers the screen from the bottom up to the shelf's lower edge.
class LayerScreenPositonPercentage : public engine::Component, public IScreenPercentagePosition {
 public:
  engine::Ref<engine::RectTransform> imageRect;
  // Fraction of the screen height.
  float catScreenPercentage = 0.0f;
  bool percentageLoaded = false;
  bool positionSet = false;

  // Anchors the layer to the shelf of the gameplay scene, when there is one.
  void TrySetPosition();
  // Only stores the fraction: the layer follows the shelf, not the cats' height.
  void SetPosition(float catScreenPercentage) override;

  bool WantsUpdate() const override { return false; }
  void Start() override;
};
