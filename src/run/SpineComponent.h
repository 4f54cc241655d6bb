#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/anim/SkeletonData.h"

namespace engine {
class AnimationState;
class Skeleton;
class SkeletonAnimation;
class SkeletonGraphic;
class SkeletonPlayer;
}  // namespace engine

// One skeleton of a cat figure: a world renderer (playing cats) or a canvas graphic (screens),
// and the skeleton group it belongs to.
class SpineComponent : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;
  int groupIndex = 0;

  bool WantsUpdate() const override { return false; }

  // Whichever of the two renderers is present; null when neither is.
  engine::SkeletonPlayer* Player() const;
  engine::Skeleton* Skeleton() const;
  engine::AnimationState* AnimationState() const;
  engine::SkeletonDataPtr DataAsset() const;
  bool HasSkin(const std::string& skinName) const;
  // Tints the canvas form only; a world skeleton keeps its colours.
  void SetColor(engine::Color color);

  // Reads and parses the skeleton file off the frame, once per path for every figure, and gives
  // it to the renderer; onDone (true when it loaded) runs on the frame loop, here or later.
  void Load(const std::string& path, std::function<void(bool)> onDone);

 private:
  struct Loading;
  struct State;
  static void Finish(const std::string& path, engine::SkeletonDataPtr data);
};
