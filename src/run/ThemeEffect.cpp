/*
 * Shows and hides one animated effect in response to game states and the last-note hit. Both
 * subscriptions last only while the component is enabled, so changes made while it is disabled are
 * missed.
 */
#include "run/ThemeEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/anim/FrameAnimator.h"
#include "track/LastNoteHitSignifier.h"

void ThemeEffect::OnEnable() {
  hitHandle_ = LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.Add([this] { AppearMainEffect(); });
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); });
}

void ThemeEffect::OnDisable() {
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.Remove(hitHandle_);
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  // Zero is the handles' starting value, so none is kept from an ended subscription.
  hitHandle_ = stateHandle_ = 0;
}

void ThemeEffect::Start() {
  HideMainEffect();
}

void ThemeEffect::HideMainEffect() {
  engine::FrameAnimator* effect = _mainEffect.Get();
  if (!effect) return;
  effect->Play("Hide");
  effect->gameObject()->SetActive(false);
}

void ThemeEffect::DisappearMainEffect() {
  engine::FrameAnimator* effect = _mainEffect.Get();
  if (!effect) return;
  effect->Play("Disappear");
  effect->gameObject()->SetActive(false);
}

void ThemeEffect::AppearMainEffect() {
  engine::FrameAnimator* effect = _mainEffect.Get();
  if (!effect) return;
  // Activated before Play, because both hiding methods leave the object inactive.
  effect->gameObject()->SetActive(true);
  effect->Play("Appear");
}

void ThemeEffect::OnGameStateChanged(GameState state) {
  const auto in = [state](const std::vector<GameState>& list) {
    return std::find(list.begin(), list.end(), state) != list.end();
  };
  // Hiding is tested first, so a state named in both lists ends with the effect shown.
  if (in(_statesHideEffect)) DisappearMainEffect();
  if (in(_statesShowEffect)) AppearMainEffect();
}
