/*
 * Declares a component that splits a cat change into dressing and a separate restartable effect,
 * so that the first dressing can leave the effect out.
 */
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"

class CharacterAnimation;
class CharacterData;
namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

// Dresses one playing cat in the shop's cat of its side and puffs when the cat changes.
class CatSkinSetup : public engine::Component {
 public:
  engine::Ref<CharacterAnimation> character;
  engine::Ref<engine::GameObject> spawnVfx;
  engine::Ref<engine::SpriteRenderer> feetSprite;
  // Awake overwrites this when the same object has a CatMovement; otherwise the value set here
  // stands.
  bool isLeft = true;

  CharacterAnimation* CharacterAnim() const { return character.Get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void SetCatSkin(const std::shared_ptr<const CharacterData>& record, bool skipEffect);
  void UpdateCharacter(const std::shared_ptr<const CharacterData>& record, bool isLeftSide);

 private:
  void Dress(const std::shared_ptr<const CharacterData>& record);
  void PlayPuff();
  engine::Routine ShowPuffNextFrame();
  // The pending delayed show, kept so that the next puff can cancel it.
  engine::RoutineHandle puff_;
};
