#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

class CatMovement;
class CatEatableAwareness;
class CatBodyAnimCollision;
class CatBodyLogicCollision;
class CatSkinSetup;
class CharacterAnimation;
namespace engine {
class GameObject;
}

// Links the parts of one cat so the run rules can reach them.
class CatCharacter : public engine::Component {
 public:
  // The skeleton's bone that the eat collider stands for.
  static constexpr const char* kMouthBone = "mouth";
  // The puff of a new cat: a short burst of soft cream flakes.
  static constexpr int kPuffParticles = 18;

  engine::Ref<CatMovement> movement;
  engine::Ref<CatEatableAwareness> eatableAwareness;
  engine::Ref<CharacterAnimation> animation;
  engine::Ref<CatBodyLogicCollision> catCollision;
  engine::Ref<CatSkinSetup> skinSetup;

  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Adds the cat's figure under root (at the seat, seatY in root's space), its puff and its skin
  // setup, following the mouth and the anticipation area. Call while root is inactive.
  static CharacterAnimation* AddFigure(engine::GameObject* root, float seatY, CatBodyLogicCollision* mouth,
                                       CatBodyAnimCollision* early);

  // Moves the figure so the mouth bone's setup position lies on the eat collider; the collider
  // itself stays where it is.
  void AlignMouth();
};
