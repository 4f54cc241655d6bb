/*
 * Turns pointer and interactability state into a colour tint on a target graphic. The pointer
 * handlers keep two counters, and state changes go through UpdateTint, which either sets the tint
 * at once or records a fade for Update to advance frame by frame. Update also compares the shown
 * tint with the wanted one, so changes that arrive without a call are found by polling.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::OnEnable() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
  UpdateTint(true);
}

void Selectable::OnDisable() {
  // Both counts drop to zero without waiting for the matching up and exit events; one that comes
  // late finds zero and leaves it there.
  pressCount_ = insideCount_ = 0;
  if (Graphic* g = targetGraphic_.Get(); g && transition == Transition::ColorTint) g->SetTint(Color::White());
}

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  UpdateTint(false);
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::IsInteractable(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = g;
  UpdateTint(true);
}

Color Selectable::TargetTint() const {
  Color c = colors.normalColor;
  // The order sets the priority: disabled beats pressed, and pressed beats hover.
  if (!IsInteractable()) {
    c = colors.disabledColor;
  } else if (isPointerDown()) {
    c = colors.pressedColor;
  } else if (isPointerInside()) {
    c = colors.highlightedColor;
  }
  return {c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
          c.a * colors.colorMultiplier};
}

void Selectable::UpdateTint(bool instant) {
  Graphic* g = targetGraphic_.Get();
  if (!g || transition != Transition::ColorTint) return;
  Color target = TargetTint();
  if (instant || colors.fadeDuration <= 0.0f) {
    g->SetTint(target);
    fadeTime_ = 0.0f;
    return;
  }
  // The fade starts from the tint on show, so interrupting one fade with another causes no jump.
  fadeFrom_ = g->tint();
  fadeTo_ = target;
  fadeTime_ = colors.fadeDuration;
  fadeElapsed_ = 0.0f;
}

void Selectable::Update() {
  // Canvas groups above may change interactability without telling us.
  if (Graphic* g = targetGraphic_.Get(); g && transition == Transition::ColorTint) {
    Color target = TargetTint();
    // A new fade waits until none is running; restarting one each frame would hold fadeElapsed_
    // near zero.
    if (fadeTime_ <= 0.0f && !(g->tint() == target)) UpdateTint(false);
    if (fadeTime_ > 0.0f) {
      fadeElapsed_ += Time::unscaledDeltaTime();
      float t = fadeElapsed_ / fadeTime_;
      g->SetTint(mathf::Lerp(fadeFrom_, fadeTo_, t));
      if (t >= 1.0f) fadeTime_ = 0.0f;
    }
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  ++pressCount_;
  UpdateTint(true);
}

void Selectable::OnPointerUp(PointerEventData&) {
  if (pressCount_ > 0) --pressCount_;
  UpdateTint(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  ++insideCount_;
  UpdateTint(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  if (insideCount_ > 0) --insideCount_;
  UpdateTint(false);
}

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
