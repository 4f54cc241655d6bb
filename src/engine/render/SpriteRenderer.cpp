/*
 * Places a sprite's rectangle in the world and hands it to the draw context as one quad. DrawSize
 * gives the local size and WorldCorners maps it through the transform. Both bounds and Draw use
 * those corners, so the reported rectangle encloses exactly what is drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/Transform.h"

namespace engine {

Vector2 SpriteRenderer::DrawSize() const {
  if (!sprite) return {};
  Vector2 size = sprite->WorldSize();
  if (size.x <= 0 || size.y <= 0) return {1.0f, 1.0f};
  return size;
}

void SpriteRenderer::WorldCorners(Vector2 out[4]) const {
  Vector2 size = DrawSize();
  Vector2 pivot = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
  float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
  float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
  // Flipping mirrors about the pivot: the texture's left edge moves to the right side.
  if (flipX) {
    // With pivot x 0.25 and width 4, x0 and x1 change from -1 and 3 to 1 and -3. The first corner
    // then lies on the right, and Draw's fixed texture coordinates come out mirrored.
    x0 = -x0;
    x1 = -x1;
  }
  if (flipY) {
    y0 = -y0;
    y1 = -y1;
  }
  const Transform& t = transform();
  // The transform chain is affine, so three points give the whole mapping.
  Vector3 o = t.TransformPoint({0, 0, 0});
  Vector3 ax = t.TransformPoint({1, 0, 0}) - o;
  Vector3 ay = t.TransformPoint({0, 1, 0}) - o;
  auto map = [&](float x, float y) { return Vector2{o.x + ax.x * x + ay.x * y, o.y + ax.y * x + ay.y * y}; };
  out[0] = map(x0, y0);
  out[1] = map(x1, y0);
  out[2] = map(x1, y1);
  out[3] = map(x0, y1);
}

Rect SpriteRenderer::bounds() const {
  if (!sprite) {
    Vector3 p = transform().position();
    return {p.x, p.y, 0, 0};
  }
  Vector2 c[4];
  WorldCorners(c);
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    y0 = std::min(y0, c[i].y);
    x1 = std::max(x1, c[i].x);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(WorldDrawContext& context) {
  if (!sprite || color.a <= 0) return;
  Vector2 corners[4];
  WorldCorners(corners);
  Vector2 uvMin, uvMax;
  sprite->Uvs(uvMin, uvMax);
  // Must follow the corner order of WorldCorners, which starts at the bottom left; v runs down, so
  // the bottom corners take uvMax.y.
  const Vector2 uvs[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
  context.AddQuad(corners, uvs, color, sprite->texture);
}

}  // namespace engine
