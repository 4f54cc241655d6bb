#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Skeleton.h"
#include "engine/render/DrawList.h"

namespace engine {

// A skeleton in the world: it plays its animation state in FramePhase::Animation and draws its
// attachments as textured quads through the main camera.
class SkeletonAnimation : public Component, public DrawSource, public Animated {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Builds the skeleton and its state from the data, puts on initialSkinName (when set) and
  // starts animationName (when set). Null data leaves the component empty.
  void SetSkeletonData(SkeletonDataPtr data);
  const SkeletonDataPtr& skeletonData() const { return data_; }
  bool valid() const { return skeleton_ != nullptr; }

  std::string initialSkinName;
  std::string animationName;
  bool loop = true;
  float timeScale = 1.0f;
  // Runs on unscaled time (menus while the game is paused).
  bool unscaledTime = false;
  // World units per skeleton unit.
  float scale = 1.0f;
  int sortingLayer = 0;
  int sortingOrder = 0;

  Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() const { return state_.get(); }
  // Empty-safe forms of the calls the game makes most.
  TrackEntryPtr SetAnimation(int track, const std::string& name, bool loopIt);
  float AnimationDuration(const std::string& name) const { return data_ ? data_->AnimationDuration(name) : 0.0f; }

  // Advances and poses now; the frame loop calls it with the frame's time.
  void AdvanceAnimation(float deltaTime, float unscaledDeltaTime) override;
  // The visible attachments in world space, back to front, as posed by the last advance.
  const std::vector<AttachmentQuad>& WorldQuads();
  void CollectDraw(DrawList& list) override;

 private:
  void Pose();

  SkeletonDataPtr data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::vector<AttachmentQuad> quads_;
  std::vector<AttachmentQuad> worldQuads_;
};

}  // namespace engine
