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
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  if (auto* system = e->Find<AnimationSystem>()) system->Remove(this);
  if (auto* renderer = e->Find<Renderer>()) renderer->RemoveSource(this);
}

void SkeletonAnimation::SetSkeletonData(SkeletonDataPtr data) {
  data_ = std::move(data);
  quads_.clear();
  worldQuads_.clear();
  if (!data_) {
    skeleton_.reset();
    state_.reset();
    return;
  }
  skeleton_ = std::make_unique<Skeleton>(data_);
  state_ = std::make_unique<AnimationState>(data_);
  if (!initialSkinName.empty()) skeleton_->SetSkin(initialSkinName);
  if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
  Pose();
}

TrackEntryPtr SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loopIt) {
  return state_ ? state_->SetAnimation(track, name, loopIt) : nullptr;
}

void SkeletonAnimation::AdvanceAnimation(float deltaTime, float unscaledDeltaTime) {
  if (!state_) return;
  state_->Update((unscaledTime ? unscaledDeltaTime : deltaTime) * timeScale);
  // A callback may have cleared the data.
  if (state_) Pose();
}

void SkeletonAnimation::Pose() {
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  skeleton_->BuildQuads(quads_);
}

const std::vector<AttachmentQuad>& SkeletonAnimation::WorldQuads() {
  worldQuads_ = quads_;
  const Transform& t = transform();
  for (AttachmentQuad& q : worldQuads_) {
    for (Vector2& c : q.corners) c = t.TransformPoint({c.x * scale, c.y * scale, 0.0f}).xy();
  }
  return worldQuads_;
}

void SkeletonAnimation::CollectDraw(DrawList& list) {
  Camera* camera = Camera::main();
  if (!camera || quads_.empty()) return;
  for (const AttachmentQuad& q : WorldQuads()) {
    Vector2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = camera->WorldToScreenPoint(q.corners[i]).xy();
    DrawItem& item = list.AddQuad(screen, q.uvs, q.color, std::string(q.texture));
    item.pass = camera->depth;
    item.layer = sortingLayer;
    item.order = sortingOrder;
  }
}

}  // namespace engine
