#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A box, size in the object's local units. Rotated boxes are tested as oriented boxes.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1, 1};

  Shape2D WorldShape() const override;
};

}  // namespace engine
