#include "run/CatCharacter.h"

#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "run/CatBodyLogicCollision.h"
#include "shell/GameSystem.h"

void CatCharacter::ShowSkeleton(engine::SkeletonDataPtr data, const std::string& skinName) {
  engine::SkeletonAnimation* picture = skeletonAnimation.Get();
  CatBodyLogicCollision* mouth = catCollision.Get();
  if (!picture || !mouth || !data) return;
  engine::Skeleton setup(data);
  setup.SetToSetupPose();
  setup.UpdateWorldTransform();
  const engine::Bone* mouthBone = setup.FindBone(kMouthBone);
  if (!mouthBone) GameSystem::Log("The cat skeleton has no mouth bone; its seat stays at the cat", LogLevel::Warning);
  const engine::Vector2 bone = mouthBone ? mouthBone->worldPosition() : engine::Vector2{0.0f, 0.0f};
  const engine::Vector3 at = mouth->transform().localPosition();
  picture->transform().SetLocalPosition({at.x - bone.x * picture->scale, at.y - bone.y * picture->scale, 0.0f});
  if (data->FindSkin(skinName)) {
    picture->initialSkinName = skinName;
  } else {
    GameSystem::Log("No cat skin " + skinName + "; the cat keeps the default skin", LogLevel::Warning);
    picture->initialSkinName.clear();
  }
  picture->animationName = kIdleAnimation;
  picture->loop = true;
  picture->SetSkeletonData(std::move(data));
}
