#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Skeleton;
class SkeletonGraphic;
class Transform;
struct Bone;
}  // namespace engine

// Plays a popup's entrance on its skeleton, the basket bone starting where the reward came from.
class PopupAnimationGraphic : public engine::Component {
 public:
  engine::Ref<engine::SkeletonGraphic> skeletonAnimation;
  std::string basketBone;
  std::string anim_Show_Popup;
  std::string anim_Hide_Popup;
  std::string anim_ShowTitle;
  std::string anim_CatIdle;
  engine::Ref<engine::Transform> pathTransform;
  engine::Ref<engine::Transform> basketTransform;
  engine::Ref<engine::GameObject> buttonClose;
  engine::Ref<engine::GameObject> buttonBuy;
  engine::Vector3 skeletonSpacePoint;

  static constexpr float kButtonsDelay = 1.0f;
  static constexpr float kTitleDelay = 1.0f;
  static constexpr float kCatIdleDelay = 3.133f;

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnDestroy() override;

  void Show(engine::Vector3 startPoint);
  void Hide();

  // The bone's start in skeleton space for a start point: (start - path) / s, with s the world
  // length of one skeleton unit along the path. Empty when s cannot be had (the bone at x 0, the
  // basket level with the path, or values that are not finite).
  static bool SkeletonSpacePoint(engine::Vector3 startPoint, engine::Vector3 pathPosition, float basketX,
                                 float boneLocalX, engine::Vector3& out);

 private:
  engine::Bone* Basket();

  // The skeleton the cached bone was found in, so that a rebuilt skeleton is searched again.
  engine::Skeleton* basketSkeleton_ = nullptr;
  int basketIndex_ = -1;
};
