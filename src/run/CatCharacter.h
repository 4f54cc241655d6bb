#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/anim/SkeletonData.h"

class CatMovement;
class CatEatableAwareness;
class CatBodyLogicCollision;
namespace engine {
class SkeletonAnimation;
}

// Links the parts of one cat so the run rules can reach them.
class CatCharacter : public engine::Component {
 public:
  static constexpr const char* kIdleAnimation = "idle";
  // The skeleton's bone that the eat collider stands for.
  static constexpr const char* kMouthBone = "mouth";

  engine::Ref<CatMovement> movement;
  engine::Ref<CatEatableAwareness> eatableAwareness;
  engine::Ref<CatBodyLogicCollision> catCollision;
  // The cat's picture: the shared skeleton in this cat's skin.
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;

  bool WantsUpdate() const override { return false; }

  // Dresses the skeleton in the skin, plays the idle loop, and moves the picture so the mouth
  // bone's setup position lies on the eat collider; the collider itself stays where it is.
  void ShowSkeleton(engine::SkeletonDataPtr data, const std::string& skinName);
};
