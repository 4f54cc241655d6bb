/*
 * Drives frame-animated cat parts through animator parameters and playback speeds.
 * CatFaceAnimation follows the mouth's long-note start and exit events, while its short-bite flag
 * is set and cleared by direct calls. CatAnimatorSpeed writes its three speeds once, on waking.
 */
#include "run/CatFaceAnimation.h"

#include "engine/Format.h"
#include "engine/anim/FrameAnimator.h"
#include "run/CatBodyLogicCollision.h"
#include "shell/GameSystem.h"
#include "track/EatableObject.h"

void CatFaceAnimation::Awake() {
  // Read once; without an animator the length stays 0, which StartEatingLongNote answers with
  // normal speed.
  if (engine::FrameAnimator* a = animator.Get()) loopClipLength_ = a->GetClipLength(loopClipname);
  GameSystem::Log("Loop clip name = " + loopClipname, LogLevel::Debug);
}

void CatFaceAnimation::OnEnable() {
  // catBodyCollision has to be set before this runs, or the face stays unsubscribed until it is
  // enabled again.
  if (CatBodyLogicCollision* body = catBodyCollision.Get()) {
    body->onCatEatingLongNoteStart.Add([this](EatableObject*, int) { StartEatingLongNote(); }, this);
    body->onCatExitCollision.Add([this](EatableObject* e) { ExitCollision(e); }, this);
  }
}

void CatFaceAnimation::OnDisable() {
  if (CatBodyLogicCollision* body = catBodyCollision.Get()) {
    body->onCatEatingLongNoteStart.RemoveOwner(this);
    body->onCatExitCollision.RemoveOwner(this);
  }
}

void CatFaceAnimation::StartEatingLongNote() {
  engine::FrameAnimator* a = animator.Get();
  if (!a) return;
  a->SetBool("isEatingLongNote", true);
  if (!isLoopWhileEatLongNote) return;
  // Fits one pass of the loop into one timestep: a 0.5 s clip with a 0.25 s step plays at speed 2.
  // A zero length or step gives 1 and avoids the division.
  a->speed = loopClipLength_ > 0.0f && longNoteTimeStep > 0.0f ? loopClipLength_ / longNoteTimeStep : 1.0f;
  GameSystem::Log(
      engine::Format("Loop speed = {0} ", a->speed) + "\n" + engine::Format("Clip Length = {0}", loopClipLength_),
      LogLevel::Warning);
}

void CatFaceAnimation::ExitCollision(EatableObject* object) {
  engine::FrameAnimator* a = animator.Get();
  // The mouth raises the same event for short food, which must not end a long bite. Once the flag
  // is cleared, further exits change nothing.
  if (!a || !object || !object->IsLongNote() || !a->GetBool("isEatingLongNote")) return;
  a->SetBool("isEatingLongNote", false);
  if (isLoopWhileEatLongNote) a->speed = kRestSpeed;
}

void CatFaceAnimation::OnCatEatingShortNote() {
  // The flag stays true until OnEatShortFinish clears it.
  if (engine::FrameAnimator* a = animator.Get()) a->SetBool("isEatingShortNote", true);
}

void CatFaceAnimation::OnEatShortFinish() {
  if (engine::FrameAnimator* a = animator.Get()) a->SetBool("isEatingShortNote", false);
}

void CatFaceAnimation::OnCloseEyeFinishAfterLongNote() {
  engine::FrameAnimator* a = animator.Get();
  if (!a) return;
  a->SetBool("isAfterEatingLongNote", false);
  // Outside loop mode StartEatingLongNote leaves the speed alone, so there is nothing to bring
  // back.
  if (isLoopWhileEatLongNote) a->speed = kRestSpeed;
}

void CatFaceAnimation::FaceSad() {
  if (engine::FrameAnimator* a = animator.Get()) a->Play("FaceSad");
}

void CatBodyAnimationEvent::OnEatFinish() {
  // Clears the same parameter as CatFaceAnimation::OnEatShortFinish, but on the animator linked to
  // this component.
  if (engine::FrameAnimator* a = animator.Get()) a->SetBool("isEatingShortNote", false);
}

// Each animator is optional. The speeds are copied here only, so changing the fields later does
// not reach the animators.
void CatAnimatorSpeed::Awake() {
  if (engine::FrameAnimator* a = tailAnimator.Get()) a->speed = tailAnimSpeed;
  if (engine::FrameAnimator* a = defaultFaceAnimator.Get()) a->speed = defaultFaceSpeed;
  if (engine::FrameAnimator* a = shadowAnimator.Get()) a->speed = shadowSpeed;
}
