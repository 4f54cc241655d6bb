#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
}

// Switches a scene's objects between their normal and their wedding arrangement by the
// WeddingTheme setting, once, shortly after the scene starts.
class WeddingThemeSetting : public engine::Component {
 public:
  // Lets the cats and shelves take their places before the arrangement reads them.
  static constexpr float kApplyDelay = 0.1f;

  std::vector<engine::Ref<engine::GameObject>> enableOnWedding;
  std::vector<engine::Ref<engine::GameObject>> disableOnWedding;
  std::vector<engine::Ref<engine::GameObject>> positionChanged;
  engine::Vector3 orginalPosition;
  engine::Vector3 weddingPosition;

  bool WantsUpdate() const override { return false; }
  void Start() override;

  void Apply();

 private:
  engine::Routine ApplyLater();
};
