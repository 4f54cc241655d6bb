#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class CatBodyLogicCollision;
class EatableObject;
namespace engine {
class FrameAnimator;
}

// The older frame-animated cat face: boolean parameters for eating, and a loop whose speed
// follows the long-note timestep. Kept for figures still built on frame clips.
class CatFaceAnimation : public engine::Component {
 public:
  static constexpr float kRestSpeed = 0.1f;

  engine::Ref<engine::FrameAnimator> animator;
  engine::Ref<CatBodyLogicCollision> catBodyCollision;
  std::string loopClipname = "LeftCat_LoopEatLong";
  bool isLoopWhileEatLongNote = false;
  float longNoteTimeStep = 0.25f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void StartEatingLongNote();
  void ExitCollision(EatableObject* object);
  void OnCatEatingShortNote();
  void OnEatShortFinish();
  void OnCloseEyeFinishAfterLongNote();
  // Plays the sad face.
  void FaceSad();

 private:
  float loopClipLength_ = 0.0f;
};

// An animation event of the body: the short bite is over.
class CatBodyAnimationEvent : public engine::Component {
 public:
  engine::Ref<engine::FrameAnimator> animator;
  bool WantsUpdate() const override { return false; }
  void OnEatFinish();
};

// Slows the tail, face and shadow clips to the speeds the scene gives them.
class CatAnimatorSpeed : public engine::Component {
 public:
  engine::Ref<engine::FrameAnimator> tailAnimator;
  engine::Ref<engine::FrameAnimator> defaultFaceAnimator;
  engine::Ref<engine::FrameAnimator> shadowAnimator;
  float tailAnimSpeed = 0.1f;
  float defaultFaceSpeed = 0.1f;
  float shadowSpeed = 0.1f;
  bool WantsUpdate() const override { return false; }
  void Awake() override;
};
