#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/render/DrawList.h"

namespace engine {

// A skeleton in the world: it plays its animation state in FramePhase::Animation and draws its
// attachments as textured quads through the main camera.
class SkeletonAnimation : public Component, public DrawSource, public SkeletonPlayer {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Builds the skeleton and its state from the data, puts on initialSkinName (when set) and
  // starts animationName (when set). Null data leaves the component empty.
  void SetSkeletonData(SkeletonDataPtr data);

  // World units per skeleton unit.
  float scale = 1.0f;
  int sortingLayer = 0;
  int sortingOrder = 0;

  // The visible attachments in world space, back to front, as posed by the last advance.
  const std::vector<AttachmentQuad>& WorldQuads();
  void CollectDraw(DrawList& list) override;

 private:
  std::vector<AttachmentQuad> worldQuads_;
};

}  // namespace engine
