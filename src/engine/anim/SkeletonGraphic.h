#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A skeleton drawn as part of a canvas: its attachments are placed in the element's rect, tinted
// by the graphic's colour and faded with the canvas groups above it. It plays its animation state
// in FramePhase::Animation, as the world renderer does.
class SkeletonGraphic : public Graphic, public Animated {
 public:
  // Fit: the setup pose's bounds fill the rect (kept in proportion, centred). Fixed: the skeleton's
  // origin sits at the rect's pivot, scale canvas units per skeleton unit.
  enum class ScaleMode { Fit, Fixed };

  void OnEnable() override;
  void OnDisable() override;

  // Builds the skeleton and its state, puts on initialSkinName and starts animationName (when
  // set), and measures the bounds Fit uses. Null data leaves the graphic empty.
  void SetSkeletonData(SkeletonDataPtr data);
  const SkeletonDataPtr& skeletonData() const { return data_; }
  bool valid() const { return skeleton_ != nullptr; }

  std::string initialSkinName;
  std::string animationName;
  bool loop = true;
  float timeScale = 1.0f;
  bool unscaledTime = false;
  ScaleMode scaleMode = ScaleMode::Fit;
  float scale = 1.0f;

  Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() const { return state_.get(); }
  TrackEntryPtr SetAnimation(int track, const std::string& name, bool loopIt);
  float AnimationDuration(const std::string& name) const { return data_ ? data_->AnimationDuration(name) : 0.0f; }

  // Measures the current pose again for Fit (after a skin change that alters the figure's size).
  void UpdateBounds();
  // The pose Fit scales, in skeleton units; empty while nothing is shown.
  Rect skeletonBounds() const { return bounds_; }
  // Canvas units per skeleton unit and where the skeleton's origin lies in the rect's space.
  float effectiveScale() const;
  Vector2 origin() const;

  void AdvanceAnimation(float deltaTime, float unscaledDeltaTime) override;
  // The visible attachments in the rect's local space, back to front, as last posed.
  const std::vector<AttachmentQuad>& LocalQuads();
  void Populate(DrawList& list, const UiDrawContext& context) override;

 private:
  void Pose();

  SkeletonDataPtr data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::vector<AttachmentQuad> quads_;
  std::vector<AttachmentQuad> localQuads_;
  Rect bounds_;
};

}  // namespace engine
