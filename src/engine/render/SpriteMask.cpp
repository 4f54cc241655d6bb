/*
 * Registers the mask with WorldDraw while it is enabled and reports its area as an axis-aligned
 * world rectangle. WorldDraw keeps the raw pointer, so OnDisable has to take it out again.
 */
#include "engine/render/SpriteMask.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/render/WorldDraw.h"

namespace engine {

void SpriteMask::OnEnable() {
  WorldDraw::Instance().AddMask(this);
}

void SpriteMask::OnDisable() {
  // Either the engine or WorldDraw may be absent here, and then there is no list to leave.
  if (Engine* e = Engine::TryCurrent()) {
    if (auto* draw = e->Find<WorldDraw>()) draw->RemoveMask(this);
  }
}

Rect SpriteMask::bounds() const {
  Vector2 s = size, p = pivot;
  if (sprite) {
    s = sprite->WorldSize();
    p = sprite->pivot;
  }
  const Vector3 local[4] = {{-p.x * s.x, -p.y * s.y},
                            {(1 - p.x) * s.x, -p.y * s.y},
                            {(1 - p.x) * s.x, (1 - p.y) * s.y},
                            {-p.x * s.x, (1 - p.y) * s.y}};
  // Rotation can make any corner the outermost, so all four are compared.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3& l : local) {
    Vector3 w = transform().TransformPoint(l);
    x0 = std::min(x0, w.x);
    y0 = std::min(y0, w.y);
    x1 = std::max(x1, w.x);
    y1 = std::max(y1, w.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
