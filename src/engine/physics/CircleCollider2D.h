#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; its radius grows with the larger of the object's two scale factors.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

  Shape2D WorldShape() const override;
};

}  // namespace engine
