/*
 * Adds sound, a press effect and a pause between clicks to the engine's button. The derived kinds
 * hook onClick to OnButtonClick in Awake; that goes through InvokeOnClick to play the sound and
 * raise OnClick, and a routine later lifts the block on the control. Pointer down and up drive the
 * scaling separately, through PressTo.
 */
#include "ui/ButtonBase.h"

#include <functional>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"
#include "ui/ButtonManager.h"
#include "ui/audio/SoundManager.h"

namespace {

// Gives a blocked control back after the wait, when it still exists and allowed (if given) agrees.
engine::Routine RestoreAfter(float seconds, engine::Ref<engine::Button> control, std::function<bool()> allowed) {
  // Waits in real time, so a paused game does not keep the control blocked. The button may be
  // destroyed meanwhile, hence the test of the reference afterwards.
  co_await engine::WaitForSecondsRealtime(seconds);
  if (control && (!allowed || allowed())) control->SetInteractable(true);
}

}  // namespace

void ButtonBase::Awake() {
  Init();
}

void ButtonBase::Init() {
  // The instance id keeps buttons apart, so killing this tween leaves other buttons' effects
  // alone.
  tweenId = "TweenID_" + std::to_string(GetInstanceID());
  GameSystem::Log("Init.ButtonBase: " + tweenId, LogLevel::Debug);
  // Read once as the size to return to, so the object should be at its resting scale when Init
  // runs.
  orginalScale = transform().localScale();
}

void ButtonBase::OnDestroy() {
  if (pressingEffect) engine::Tweens::Kill(tweenId);
}

void ButtonBase::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  if (pressingEffect && isEnabled) PressTo(orginalScale * kPressedScale);
}

void ButtonBase::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  if (pressingEffect && isEnabled) PressTo(orginalScale);
}

void ButtonBase::PressTo(engine::Vector3 scale) {
  // A quick press and release would otherwise leave two tweens writing the same scale.
  engine::Tweens::Kill(tweenId);
  engine::Tweens::Scale(transform(), scale, kPressSeconds).SetId(tweenId);
}

void ButtonBase::SetEnabled(bool enabled) {
  isEnabled = enabled;
}

void ButtonBase::InvokeOnClick() {
  if (!isEnabled) return;
  InvokeOnPlaySound();
  OnClick.Invoke(id);
}

void ButtonBase::InvokeOnPlaySound() {
  if (useNewSound) {
    ButtonManager::PlayButtonSound(id);
  } else if (soundFx) {
    SoundManager::PlaySound(soundFx);
  }
}

void ButtonBase::SetSfx(std::shared_ptr<engine::AudioClip> clip) {
  soundFx = std::move(clip);
}

// The routine runs on an object other than the button, so hiding the button during the wait does
// not end it and leave the control blocked.
void ButtonBase::StartOnCoreObject(engine::Routine routine) {
  if (GameSystem* core = GameSystem::Instance.Get(); core && core->isActiveAndEnabled()) {
    engine::StartRoutine(core, std::move(routine));
  } else {
    engine::StartGlobalRoutine(std::move(routine));
  }
}

void ButtonExtended::Awake() {
  ButtonBase::Awake();
  // Passing this as owner lets OnDestroy take the handler off again.
  if (engine::Button* b = FindButton()) b->onClick.Add([this] { OnButtonClick(); }, this);
}

void ButtonExtended::OnDestroy() {
  if (button) button->onClick.RemoveOwner(this);
  ButtonBase::OnDestroy();
}

engine::Button* ButtonExtended::FindButton() {
  if (!button) button = GetComponent<engine::Button>();
  return button.Get();
}

void ButtonExtended::OnButtonClick() {
  InvokeOnClick();
  if (blockDuration <= 0.0f) return;
  engine::Button* b = FindButton();
  if (!b) return;
  b->SetInteractable(false);
  engine::Ref<ButtonExtended> self(this);
  // If a handler or other code disables the button during the wait, isEnabled is false by then and
  // the control stays off.
  StartOnCoreObject(RestoreAfter(blockDuration, b, [self] { return self && self->isEnabled; }));
}

void ButtonExtended::SetEnabled(bool enabled) {
  isEnabled = enabled;
  // The press effect follows the switch, so enabling turns it on whatever it was before.
  pressingEffect = enabled;
  if (engine::Button* b = FindButton()) b->SetInteractable(enabled);
  for (auto& object : onEnabledObjects) {
    if (object) object->SetActive(enabled);
  }
  for (auto& object : onDisabledObjects) {
    if (object) object->SetActive(!enabled);
  }
}

bool ButtonExtended::Interactable() {
  engine::Button* b = FindButton();
  return b && b->interactable();
}

// Lighter than SetEnabled: the press effect and the two object lists stay as they are.
void ButtonExtended::SetInteractable(bool value) {
  isEnabled = value;
  if (engine::Button* b = FindButton()) b->SetInteractable(value);
}

void LeanButtonExtended::Awake() {
  ButtonBase::Awake();
  button = GetComponent<engine::Button>();
  if (button) button->onClick.Add([this] { OnButtonClick(); }, this);
}

void LeanButtonExtended::OnDestroy() {
  if (button) button->onClick.RemoveOwner(this);
  ButtonBase::OnDestroy();
}

void LeanButtonExtended::OnButtonClick() {
  engine::Button* b = button.Get();
  if (!b) return;
  // Blocks before the click is raised, so handlers already find the control off; ButtonExtended
  // blocks afterwards.
  b->SetInteractable(false);
  // The click plays the button's sound, once, by its rule.
  InvokeOnClick();
  StartOnCoreObject(RestoreAfter(blockDuration, b, nullptr));
}

void LeanButtonExtended::SetEnabled(bool enabled) {
  isEnabled = enabled;
  if (button) button->SetInteractable(enabled);
}
