/*
 * Fits a posed skeleton into a canvas element and turns its attachment quads into textured
 * triangles. New data is measured in its setup pose before the animation starts, and those bounds
 * then stay put while the figure moves. LocalQuads maps the corners through effectiveScale and
 * origin into the rect's space, and Populate batches the result by texture.
 */
#include "engine/anim/SkeletonGraphic.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SkeletonGraphic::OnEnable() {
  AnimationSystem::Instance().Add(this);
}

void SkeletonGraphic::OnDisable() {
  // Without a current engine or an animation system in it, there is no list to leave.
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  if (auto* system = e->Find<AnimationSystem>()) system->Remove(this);
}

void SkeletonGraphic::SetSkeletonData(SkeletonDataPtr data) {
  localQuads_.clear();
  bounds_ = {};
  if (!Build(std::move(data))) return;
  // The setup pose is measured before any animation moves it, so Fit does not breathe.
  PoseSetup();
  UpdateBounds();
  StartAnimation();
  Pose();
}

void SkeletonGraphic::UpdateBounds() {
  bounds_ = {};
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const AttachmentQuad& q : quads()) {
    for (const Vector2& c : q.corners) {
      // The first corner seeds both extremes; starting from the zeros would stretch the box to the
      // skeleton's origin.
      if (!any) {
        x0 = x1 = c.x;
        y0 = y1 = c.y;
        any = true;
      }
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
  }
  if (any) bounds_ = {x0, y0, x1 - x0, y1 - y0};
}

float SkeletonGraphic::effectiveScale() const {
  if (scaleMode == ScaleMode::Fixed) return scale;
  auto* rt = rectTransform();
  if (!rt || bounds_.width <= 0 || bounds_.height <= 0) return scale;
  Rect r = rt->rect();
  // The smaller ratio keeps the whole figure inside: bounds of 200 by 400 in a 100 by 100 rect
  // give min(0.5, 0.25) = 0.25.
  return std::min(r.width / bounds_.width, r.height / bounds_.height);
}

Vector2 SkeletonGraphic::origin() const {
  if (scaleMode == ScaleMode::Fixed || bounds_.width <= 0 || bounds_.height <= 0) return {};
  auto* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  float s = effectiveScale();
  Vector2 centre{bounds_.x + bounds_.width * 0.5f, bounds_.y + bounds_.height * 0.5f};
  // Puts the scaled centre of the bounds on the rect's centre: at scale 0.25, a bounds centre of
  // (0, 200) in a rect from (0, 0) to (100, 100) gives (50, 0).
  return {r.x + r.width * 0.5f - centre.x * s, r.y + r.height * 0.5f - centre.y * s};
}

void SkeletonGraphic::OnPosed() {
  if (!remeasure_ && bounds_.width > 0 && bounds_.height > 0) return;
  UpdateBounds();
  remeasure_ = false;
}

const std::vector<AttachmentQuad>& SkeletonGraphic::LocalQuads() {
  localQuads_ = quads();
  const float s = effectiveScale();
  const Vector2 o = origin();
  for (AttachmentQuad& q : localQuads_) {
    for (Vector2& c : q.corners) c = {o.x + c.x * s, o.y + c.y * s};
  }
  return localQuads_;
}

void SkeletonGraphic::Populate(DrawList& list, const UiDrawContext& ctx) {
  if (quads().empty()) return;
  const Color tint = drawColor();
  GeometryBuffer& buf = *ctx.scratch;
  buf.Clear();
  std::string_view texture;
  // Neighbouring attachments of one texture go out as one item; order is kept.
  for (const AttachmentQuad& q : LocalQuads()) {
    if (!buf.indices.empty() && q.texture != texture) {
      ctx.Emit(list, buf, texture);
      buf.Clear();
    }
    texture = q.texture;
    const int base = static_cast<int>(buf.vertices.size());
    const Color c = q.color * tint;
    for (int i = 0; i < 4; ++i) buf.vertices.push_back({q.corners[i], c, q.uvs[i]});
    // Both triangles share the diagonal from corner 0 to 2; base skips the vertices already
    // batched, so a second quad uses 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) buf.indices.push_back(base + i);
  }
  ctx.Emit(list, buf, texture);
}

}  // namespace engine
