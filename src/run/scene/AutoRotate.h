#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// Spins its object every frame (a song disc, a reward glow). The scene is flat, so only the turn
// about z shows; x and y are kept for the values the scene data sets.
class AutoRotate : public engine::Component {
 public:
  enum class spaceEnum { Local = 0, World = 1 };

  // Degrees per second.
  engine::Vector3 rotateVector{0, 0, 0};
  spaceEnum rotateSpace = spaceEnum::Local;

  void Update() override;
};
