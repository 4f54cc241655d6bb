/*
 * Owns a skeleton with its animation state and runs their cycle: advance the state, apply it,
 * update the world transforms, rebuild the quads, then call OnPosed. StartAnimation, PoseSetup and
 * Pose use the objects Build creates, so they may run only after it returned true.
 */
#include "engine/anim/SkeletonPlayer.h"

namespace engine {

bool SkeletonPlayer::Build(SkeletonDataPtr data) {
  data_ = std::move(data);
  // Dropped even for null data, so no quads of the previous skeleton remain.
  quads_.clear();
  if (!data_) {
    skeleton_.reset();
    state_.reset();
    return false;
  }
  skeleton_ = std::make_unique<Skeleton>(data_);
  state_ = std::make_unique<AnimationState>(data_);
  if (!initialSkinName.empty()) skeleton_->SetSkin(initialSkinName);
  return true;
}

void SkeletonPlayer::StartAnimation() {
  if (!animationName.empty()) state_->SetAnimation(0, animationName, loop);
}

void SkeletonPlayer::PoseSetup() {
  skeleton_->UpdateWorldTransform();
  skeleton_->BuildQuads(quads_);
}

TrackEntryPtr SkeletonPlayer::SetAnimation(int track, const std::string& name, bool loopIt) {
  return state_ ? state_->SetAnimation(track, name, loopIt) : nullptr;
}

void SkeletonPlayer::AdvanceAnimation(float deltaTime, float unscaledDeltaTime) {
  if (!state_) return;
  state_->Update((unscaledTime ? unscaledDeltaTime : deltaTime) * timeScale);
  // A callback may have cleared the data.
  if (state_) Pose();
}

void SkeletonPlayer::Pose() {
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  skeleton_->BuildQuads(quads_);
  OnPosed();
}

}  // namespace engine
