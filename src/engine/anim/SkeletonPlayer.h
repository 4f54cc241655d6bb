#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Skeleton.h"

namespace engine {

// What the world skeleton and the canvas skeleton share: the data, the skeleton and its animation
// state, how they play, and the attachments in skeleton units as posed by the last advance. Each
// renderer places those quads in its own space.
class SkeletonPlayer : public Animated {
 public:
  const SkeletonDataPtr& skeletonData() const { return data_; }
  bool valid() const { return skeleton_ != nullptr; }

  std::string initialSkinName;
  std::string animationName;
  bool loop = true;
  float timeScale = 1.0f;
  // Runs on unscaled time (menus while the game is paused).
  bool unscaledTime = false;

  Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() const { return state_.get(); }
  // Empty-safe forms of the calls the game makes most.
  TrackEntryPtr SetAnimation(int track, const std::string& name, bool loopIt);
  float AnimationDuration(const std::string& name) const { return data_ ? data_->AnimationDuration(name) : 0.0f; }

  // Advances and poses now; the frame loop calls it with the frame's time.
  void AdvanceAnimation(float deltaTime, float unscaledDeltaTime) override;

 protected:
  // Takes the data and builds the skeleton and its state with initialSkinName on; false, and
  // empty, for null data.
  bool Build(SkeletonDataPtr data);
  // Starts animationName on track 0 when set.
  void StartAnimation();
  // The setup pose, before any animation moves it.
  void PoseSetup();
  void Pose();
  // After each pose, for what the renderer derives from the quads.
  virtual void OnPosed() {}
  const std::vector<AttachmentQuad>& quads() const { return quads_; }

 private:
  SkeletonDataPtr data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::vector<AttachmentQuad> quads_;
};

}  // namespace engine
