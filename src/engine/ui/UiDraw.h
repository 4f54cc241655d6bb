#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {

class Transform;

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2 Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // How much a length along local y grows on screen (font sizes follow it).
  float ScaleY() const { return std::sqrt(c * c + d * d); }
  // Bounding box of a local rect once mapped.
  Rect MapRect(const Rect& r) const;
  // The local placement of a transform (position, rotation, scale).
  static Affine2 Local(const Transform& t);
  // A transform's local space to world space, through its parents.
  static Affine2 World(const Transform& t);
};

inline Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What a graphic needs to append itself: its local-to-screen map, the inherited alpha and clip,
// and the sort keys of its canvas.
struct UiDrawContext {
  Affine2 toScreen;
  float alpha = 1.0f;
  bool clip = false;
  Rect clipRect;
  int pass = 0;
  int layer = 0;
  int order = 0;
  GeometryBuffer* scratch = nullptr;

  // Maps the buffer to the screen, applies alpha and appends it as one item.
  void Emit(DrawList& list, const GeometryBuffer& local, std::string_view texture) const;
  void Stamp(DrawItem& item) const {
    item.pass = pass;
    item.layer = layer;
    item.order = order;
    item.clip = clip;
    item.clipRect = clipRect;
  }
};

}  // namespace engine
