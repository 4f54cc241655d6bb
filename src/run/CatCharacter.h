#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

class CatMovement;
class CatEatableAwareness;
class CatBodyLogicCollision;

// Links the parts of one cat so the run rules can reach them.
class CatCharacter : public engine::Component {
 public:
  engine::Ref<CatMovement> movement;
  engine::Ref<CatEatableAwareness> eatableAwareness;
  engine::Ref<CatBodyLogicCollision> catCollision;

  bool WantsUpdate() const override { return false; }
};
