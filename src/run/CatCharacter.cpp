/*
 * Builds the visible figure of a cat and shifts it so that its mouth bone lies on the eat
 * collider. Start aligns once and again whenever the animation reports a shown skin, as another
 * skeleton may hold the bone elsewhere. AddFigure wires the new parts to each other and returns
 * the animation; it touches no CatCharacter, so linking one is left to the caller.
 */
#include "run/CatCharacter.h"

#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatEatableAwareness.h"
#include "run/CatSkinSetup.h"
#include "run/CharacterAnimation.h"
#include "run/SpineComponent.h"
#include "shell/GameSystem.h"

void CatCharacter::Start() {
  engine::Ref<CatCharacter> self(this);
  if (CharacterAnimation* anim = animation.Get()) {
    anim->onSkinShown.Add(
        [self] {
          if (CatCharacter* cat = self.Get()) cat->AlignMouth();
        },
        this);
  }
  // Covers a skin that was shown before the listener above was added.
  AlignMouth();
}

void CatCharacter::OnDestroy() {
  if (CharacterAnimation* anim = animation.Get()) anim->onSkinShown.RemoveOwner(this);
}

CharacterAnimation* CatCharacter::AddFigure(engine::GameObject* root, float seatY, CatBodyLogicCollision* mouth,
                                            CatBodyAnimCollision* early) {
  auto* body = engine::GameObject::Create("Body", root);
  body->transform().SetLocalPosition({0, seatY, 0});
  auto* anim = body->AddComponent<CharacterAnimation>();
  anim->catBodyCollision = engine::Ref<CatBodyLogicCollision>(mouth);
  anim->catBodyAnimCollision = engine::Ref<CatBodyAnimCollision>(early);

  auto* puff = engine::GameObject::Create("SpawnVfx", root);
  puff->transform().SetLocalPosition({0, seatY + 1.0f, 0});
  auto* flakes = puff->AddComponent<engine::ParticleSystem>();
  flakes->looping = false;
  flakes->duration = 0.6f;
  // No steady emission: the single burst at 0 s is the whole puff.
  flakes->rateOverTime = 0.0f;
  flakes->bursts = {{0.0f, kPuffParticles}};
  flakes->startLifetime = {0.35f, 0.6f};
  flakes->startSpeed = {1.5f, 3.0f};
  flakes->startSize = {0.25f, 0.45f};
  flakes->shapeRadius = 0.4f;
  flakes->sizeAtDeath = 1.8f;
  // Birth and death colours differ only in alpha, so the flakes fade out without changing tint.
  flakes->colorAtBirth = engine::Color{1.0f, 0.965f, 0.9f, 0.95f};
  flakes->colorAtDeath = engine::Color{1.0f, 0.965f, 0.9f, 0.0f};
  flakes->sprite = engine::Sprite::Create("Sprites/Square");
  flakes->stopAction = engine::ParticleSystem::StopAction::Disable;
  // Shown only when a new cat comes in.
  puff->SetActive(false);

  auto* skins = root->AddComponent<CatSkinSetup>();
  skins->character = engine::Ref<CharacterAnimation>(anim);
  skins->spawnVfx = engine::Ref<engine::GameObject>(puff);
  return anim;
}

// Sets an absolute position computed from the collider, so repeated calls do not drift. It
// replaces the seatY offset given in AddFigure. Without a mouth, an animation or skeleton data,
// the figure stays where it is.
void CatCharacter::AlignMouth() {
  CharacterAnimation* anim = animation.Get();
  CatBodyLogicCollision* mouth = catCollision.Get();
  SpineComponent* spine = anim ? anim->ActiveCharacter() : nullptr;
  const engine::SkeletonDataPtr data = spine ? spine->DataAsset() : nullptr;
  if (!mouth || !data) return;
  // A separate skeleton in its setup pose is measured, so the running animation neither affects
  // the offset nor is disturbed by it.
  engine::Skeleton setup(data);
  setup.SetToSetupPose();
  setup.UpdateWorldTransform();
  const engine::Bone* mouthBone = setup.FindBone(kMouthBone);
  if (!mouthBone) {
    GameSystem::Log("The cat skeleton has no mouth bone; its seat stays at the cat", LogLevel::Warning);
    return;
  }
  const engine::Vector2 bone = mouthBone->worldPosition();
  const engine::Vector3 at = mouth->transform().localPosition();
  // With the mouth at (0, 1), the bone at (10, 200) and a scale of 0.01, the figure goes to (-0.1,
  // -1). Both are local positions, so this holds only while figure and mouth share the same parent
  // space.
  anim->transform().SetLocalPosition({at.x - bone.x * anim->skeletonScale, at.y - bone.y * anim->skeletonScale, 0.0f});
}
