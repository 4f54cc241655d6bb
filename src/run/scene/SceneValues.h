#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "run/BackgroundObjects.h"

namespace engine {
class RectTransform;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

// Components that only carry scene values: the backdrops and screens keep them for their layout
// and nothing reads them at run time.

// A decor sprite's pinning, as the scene data describes it.
class AlignSpriteRenderer : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  CameraPosition alignment = CameraPosition::BottomLeft;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
};

// Two rectangles whose sizes a layout keeps in step.
class ContenSizeUpdate : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
  engine::Ref<engine::RectTransform> referenceTransform;
  engine::Ref<engine::RectTransform> rect;
};

// A backdrop's closing animation: its skeleton and the two animations it plays.
class EndingAnimation : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  std::string animStart;
  std::string animIdle;
};
