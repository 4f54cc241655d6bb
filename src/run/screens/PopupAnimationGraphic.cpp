/*
 * Plays a popup's entrance and exit on a skeleton and holds one bone at a place worked out from a
 * world start point. Show finds the bone through Basket, converts the point with
 * SkeletonSpacePoint, then starts the animations and a delayed reveal of two buttons. A bone that
 * cannot be placed is logged and left alone, and the rest of the entrance still runs. The reveal
 * carries the component as its tween id, so Show, Hide and OnDestroy can each cancel it.
 */
#include "run/screens/PopupAnimationGraphic.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/tween/Tweens.h"
#include "shell/GameSystem.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

bool Finite(engine::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void PopupAnimationGraphic::Awake() {
  if (!skeletonAnimation)
    skeletonAnimation = engine::Ref<engine::SkeletonGraphic>(GetComponent<engine::SkeletonGraphic>());
}

void PopupAnimationGraphic::OnDestroy() {
  engine::Tweens::Kill(engine::TweenId(this));
}

bool PopupAnimationGraphic::SkeletonSpacePoint(engine::Vector3 startPoint, engine::Vector3 pathPosition, float basketX,
                                               float boneLocalX, engine::Vector3& out) {
  // With the path at x 100, the basket at 300 and the bone at 50, s is 4, and a start at x 500
  // becomes (500 - 100) / 4 = 100.
  const float s = (basketX - pathPosition.x) / boneLocalX;
  // A bone at x 0 gives an infinite s, a basket level with the path a zero one: neither places it.
  if (!std::isfinite(s) || std::fabs(s) < 1e-6f) return false;
  const engine::Vector3 point = (startPoint - pathPosition) / s;
  if (!Finite(point)) return false;
  // Written on success only, so a refused point leaves the caller's last value in place.
  out = point;
  return true;
}

engine::Bone* PopupAnimationGraphic::Basket() {
  engine::SkeletonGraphic* graphic = skeletonAnimation.Get();
  engine::Skeleton* skeleton = graphic ? graphic->skeleton() : nullptr;
  if (!skeleton) return nullptr;
  // Found once and kept; a bone not found is looked for again at the next entrance.
  if (skeleton != basketSkeleton_ || basketIndex_ < 0) {
    basketSkeleton_ = skeleton;
    basketIndex_ = -1;
    auto& bones = skeleton->bones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
      if (bones[i].data && bones[i].data->name == basketBone) {
        basketIndex_ = static_cast<int>(i);
        break;
      }
    }
  }
  if (basketIndex_ < 0) return nullptr;
  // An index is cached and not a pointer, so the address is taken afresh from the bone list.
  return &skeleton->bones()[static_cast<std::size_t>(basketIndex_)];
}

void PopupAnimationGraphic::Show(engine::Vector3 startPoint) {
  GameSystem::Log("Bone", LogLevel::Debug);
  engine::Bone* basket = Basket();
  engine::Transform* path = pathTransform.Get();
  engine::Transform* basketAt = basketTransform.Get();
  if (!basket) {
    GameSystem::Log("PopupAnimationGraphic: no bone \"" + basketBone + "\"; the basket keeps its place",
                    LogLevel::Error);
  } else if (!path || !basketAt) {
    GameSystem::Log("PopupAnimationGraphic: no path or basket transform; the basket keeps its place", LogLevel::Error);
  } else if (!SkeletonSpacePoint(startPoint, path->position(), basketAt->position().x, basket->x, skeletonSpacePoint)) {
    GameSystem::Log("PopupAnimationGraphic: the basket cannot be placed from this start point; it keeps its place",
                    LogLevel::Error);
  } else {
    basket->HoldPosition({skeletonSpacePoint.x, skeletonSpacePoint.y});
  }

  // A second Show replaces the pending reveal instead of adding another.
  engine::Tweens::Kill(engine::TweenId(this));
  engine::Ref<PopupAnimationGraphic> self(this);
  engine::Tweens::DelayedCall(
      kButtonsDelay,
      [self] {
        if (PopupAnimationGraphic* p = self.Get()) {
          SetShown(p->buttonClose, true);
          SetShown(p->buttonBuy, true);
        }
      },
      true)
      .SetId(engine::TweenId(this))
      .SetTarget(this);

  engine::SkeletonGraphic* graphic = skeletonAnimation.Get();
  engine::AnimationState* state = graphic ? graphic->state() : nullptr;
  // The reveal is already scheduled here, so the buttons come even without an animation state.
  if (!state) return;
  // Separate tracks let the title and the looping idle run beside the popup's own animation.
  state->SetAnimation(0, anim_Show_Popup, false);
  state->AddAnimation(2, anim_ShowTitle, false, kTitleDelay);
  state->AddAnimation(1, anim_CatIdle, true, kCatIdleDelay);
}

void PopupAnimationGraphic::Hide() {
  // The buttons of an entrance cut short must not come back after the exit.
  engine::Tweens::Kill(engine::TweenId(this));
  if (engine::SkeletonGraphic* graphic = skeletonAnimation.Get()) {
    if (engine::AnimationState* state = graphic->state()) {
      // Drops the looping idle and the title, leaving the exit alone on the skeleton.
      state->ClearTracks();
      state->SetAnimation(0, anim_Hide_Popup, false);
    }
  }
  SetShown(buttonClose, false);
  SetShown(buttonBuy, false);
}
