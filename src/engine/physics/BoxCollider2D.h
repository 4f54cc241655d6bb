#pragma once

#include <array>

#include "engine/physics/Collider2D.h"

namespace engine {

// A box, size in the object's local units. Rotated boxes are tested as oriented boxes.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1, 1};

  Shape2D WorldShape() const override;

 private:
  // What one level of the parent chain adds to the shape: x/y position, rotation, x/y scale.
  // Depth never reaches the shape's x and y, so it is left out.
  struct Level {
    float x, y, degrees, scaleX, scaleY;
  };
  // The box's centre and the ends of its two half edges, as a level leaves them.
  struct Points {
    float x0, y0, x1, y1, x2, y2;
  };
  static constexpr int kCachedLevels = 8;
  // The last shape, the inputs it came from and the points after each level: many boxes keep
  // still from one step to the next, a moving parent leaves the levels below it as they were,
  // and equal inputs give the same points bit for bit.
  struct ShapeCache {
    int depth = -1;  // -1: nothing cached
    Vector2 offset;
    Vector2 size;
    std::array<Level, kCachedLevels> levels{};
    std::array<Points, kCachedLevels> after{};
    Shape2D shape;
  };
  mutable ShapeCache cache_;
};

}  // namespace engine
