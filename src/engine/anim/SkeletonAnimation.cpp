/*
 * Connects a skeleton player to the engine: while enabled it is registered for animation and for
 * drawing. At draw time the posed quads go from skeleton space through the object's transform to
 * world space, then through the main camera to the screen.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

void SkeletonAnimation::OnEnable() {
  AnimationSystem::Instance().Add(this);
  Renderer::Instance().AddSource(this);
}

void SkeletonAnimation::OnDisable() {
  // The engine or its systems may already be gone during shutdown, so they are looked up without
  // being assumed.
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  if (auto* system = e->Find<AnimationSystem>()) system->Remove(this);
  if (auto* renderer = e->Find<Renderer>()) renderer->RemoveSource(this);
}

void SkeletonAnimation::SetSkeletonData(SkeletonDataPtr data) {
  // Cleared first, so data that fails to build leaves no old quads behind.
  worldQuads_.clear();
  if (!Build(std::move(data))) return;
  StartAnimation();
  Pose();
}

const std::vector<AttachmentQuad>& SkeletonAnimation::WorldQuads() {
  // Each call refills the same buffer, so a returned reference shows the latest call's result.
  worldQuads_ = quads();
  const Transform& t = transform();
  for (AttachmentQuad& q : worldQuads_) {
    for (Vector2& c : q.corners) c = t.TransformPoint({c.x * scale, c.y * scale, 0.0f}).xy();
  }
  return worldQuads_;
}

void SkeletonAnimation::CollectDraw(DrawList& list) {
  Camera* camera = Camera::main();
  if (!camera || quads().empty()) return;
  for (const AttachmentQuad& q : WorldQuads()) {
    Vector2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = camera->WorldToScreenPoint(q.corners[i]).xy();
    DrawItem& item = list.AddQuad(screen, q.uvs, q.color, q.texture);
    item.pass = camera->depth;
    item.layer = sortingLayer;
    item.order = sortingOrder;
  }
}

}  // namespace engine
