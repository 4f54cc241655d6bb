/*
 * Derives corners and size from centre and half extents on each call, and counts touching edges as
 * inside in both tests.
 */
#pragma once

#include <cmath>

#include "engine/Math.h"

namespace engine {

// An axis-aligned box in world space, as a centre and half extents.
struct Bounds2D {
  Vector2 center;
  Vector2 extents;

  constexpr Vector2 size() const { return extents * 2.0f; }
  constexpr Vector2 min() const { return center - extents; }
  constexpr Vector2 max() const { return center + extents; }
  constexpr bool Contains(Vector2 p) const {
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
           p.y <= center.y + extents.y;
  }
  constexpr bool Intersects(const Bounds2D& o) const {
    return o.max().x >= min().x && o.min().x <= max().x && o.max().y >= min().y && o.min().y <= max().y;
  }
  // Expects lo not to exceed hi on either axis. Corners (0,0) and (4,2) give centre (2,1) and
  // extents (2,1).
  static constexpr Bounds2D FromMinMax(Vector2 lo, Vector2 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

}  // namespace engine
