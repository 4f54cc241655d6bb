#pragma once

#include "engine/Object.h"
#include "run/CatScreenPercentage.h"

namespace engine {
class Transform;
}

// A screen-height placement with the point where its shelf meets what stands on it.
class ShelfUnderPosition : public DefaultScreenPositionPercentage {
 public:
  engine::Ref<engine::Transform> shelfContactWorldPos;

  engine::Transform* GetShelfContactPoint() const { return shelfContactWorldPos.Get(); }
};
