#pragma once

#include <vector>

#include "engine/anim/SkeletonPlayer.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A skeleton drawn as part of a canvas: its attachments are placed in the element's rect, tinted
// by the graphic's colour and faded with the canvas groups above it. It plays its animation state
// in FramePhase::Animation, as the world renderer does.
class SkeletonGraphic : public Graphic, public SkeletonPlayer {
 public:
  // Fit: the setup pose's bounds fill the rect (kept in proportion, centred). Fixed: the skeleton's
  // origin sits at the rect's pivot, scale canvas units per skeleton unit.
  enum class ScaleMode { Fit, Fixed };

  void OnEnable() override;
  void OnDisable() override;

  // Builds the skeleton and its state, puts on initialSkinName and starts animationName (when
  // set), and measures the bounds Fit uses. Null data leaves the graphic empty.
  void SetSkeletonData(SkeletonDataPtr data);

  ScaleMode scaleMode = ScaleMode::Fit;
  float scale = 1.0f;

  // Measures the current pose again for Fit (after a skin change that alters the figure's size).
  void UpdateBounds();
  // Measures again once the next pose is drawn (a new skin shows only then).
  void MeasureOnNextPose() { remeasure_ = true; }
  // The pose Fit scales, in skeleton units; empty while nothing is shown.
  Rect skeletonBounds() const { return bounds_; }
  // Canvas units per skeleton unit and where the skeleton's origin lies in the rect's space.
  float effectiveScale() const;
  Vector2 origin() const;

  // The visible attachments in the rect's local space, back to front, as last posed.
  const std::vector<AttachmentQuad>& LocalQuads();
  void Populate(DrawList& list, const UiDrawContext& context) override;

 private:
  // A figure first shown without attachments is measured once it has some.
  void OnPosed() override;

  std::vector<AttachmentQuad> localQuads_;
  Rect bounds_;
  bool remeasure_ = false;
};

}  // namespace engine
