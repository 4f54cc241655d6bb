#pragma once

#include <optional>

#include "engine/Math.h"
#include "engine/physics/Bounds2D.h"

namespace engine {

// A collider's shape placed in world space: an oriented box or a circle, with its bounding box.
struct Shape2D {
  enum class Kind { Box, Circle };

  Kind kind = Kind::Box;
  Vector2 center;
  Vector2 half;  // box: half extents along axisX and axisY
  Vector2 axisX{1, 0};
  Vector2 axisY{0, 1};
  float radius = 0.0f;  // circle
  bool axisAligned = true;
  Vector2 min;
  Vector2 max;

  static Shape2D Box(Vector2 center, Vector2 size, float degrees);
  // A box from its two half-edge vectors (as a transform maps them); they are taken as square.
  static Shape2D FromHalfEdges(Vector2 center, Vector2 halfX, Vector2 halfY);
  static Shape2D Circle(Vector2 center, float radius);

  Bounds2D bounds() const { return Bounds2D::FromMinMax(min, max); }
  bool Contains(Vector2 p) const;
  // The point of the shape nearest to p (p itself when inside).
  Vector2 ClosestPoint(Vector2 p) const;
};

// Whether two shapes share area; shapes that only touch along an edge do not overlap.
bool ShapesOverlap(const Shape2D& a, const Shape2D& b);

struct ShapeCastHit {
  float distance = 0.0f;
  Vector2 normal;  // surface normal of the target at the contact, facing the moving shape
};

// Sweeps the box `moving` along the unit direction up to maxDistance and reports where it first
// touches `target`; a box that starts overlapping reports distance 0.
std::optional<ShapeCastHit> CastBox(const Shape2D& moving, Vector2 direction, float maxDistance, const Shape2D& target);

}  // namespace engine
