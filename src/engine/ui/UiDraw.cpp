/*
 * Builds affine maps from transforms and uses them to put local geometry on the screen. World
 * chains the Local maps up through the parents, and Emit applies a context's map and alpha while
 * appending to the shared draw list.
 */
#include "engine/ui/UiDraw.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

Rect Affine2::MapRect(const Rect& r) const {
  // Rotation can make any corner the outermost, so all four are mapped: a 2 by 1 rect turned a
  // quarter gives a 1 by 2 box.
  Vector2 p[4] = {Apply({r.x, r.y}), Apply({r.xMax(), r.y}), Apply({r.xMax(), r.yMax()}), Apply({r.x, r.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Affine2 Affine2::Local(const Transform& t) {
  Vector3 p = t.localPosition();
  Vector3 s = t.localScale();
  float rot = t.localRotation();
  if (rot == 0.0f) return {s.x, 0, 0, s.y, p.x, p.y};
  float r = rot * mathf::Deg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

Affine2 Affine2::World(const Transform& t) {
  Affine2 m = Local(t);
  // The parent goes on the left, so the child's map is applied first.
  for (Transform* up = t.parent(); up; up = up->parent()) m = Local(*up) * m;
  return m;
}

void UiDrawContext::Emit(DrawList& list, const GeometryBuffer& local, std::string_view texture) const {
  if (local.indices.empty()) return;
  // Local indices count from zero. With 100 vertices already in the list, index 2 becomes 102.
  int base = static_cast<int>(list.vertices.size());
  for (const Vertex& v : local.vertices) {
    Color c = v.color;
    c.a *= alpha;
    list.vertices.push_back({toScreen.Apply(v.position), c, v.uv});
  }
  DrawItem& item = list.NewItem();
  item.texture.assign(texture);
  item.firstIndex = static_cast<int>(list.indices.size());
  for (int i : local.indices) list.indices.push_back(base + i);
  item.indexCount = static_cast<int>(local.indices.size());
  Stamp(item);
}

}  // namespace engine
