/*
 * Turns game states and arrow keys into two animator clips, with isApeared deciding whether a
 * request plays anything. Both inputs go through the virtual GoDown and GoUp, so a subclass can
 * add steps around the clip.
 */
#include "economy/themed/SpiderAnimation.h"

#include "engine/anim/FrameAnimator.h"
#include "engine/input/Input.h"

using GameState = StatesManager::GameState;

void SpiderAnimation::OnEnable() {
  // The lambda calls the virtual handler, so a subclass changes the reaction without subscribing
  // again.
  StatesManager::OnGameStateChanged.Add([this](GameState state) { OnGameStateChanged(state); }, this);
}

void SpiderAnimation::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void SpiderAnimation::Start() {
  if (engine::FrameAnimator* a = animator.Get()) a->keepAnimatorStateOnDisable = true;
}

void SpiderAnimation::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::DownArrow)) {
    GoDown();
  } else if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow)) {
    GoUp();
  }
}

void SpiderAnimation::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Home:
    case GameState::Complete:
    case GameState::Paused:
    case GameState::ShowRevive:
    case GameState::Failed: GoUp(); break;
    case GameState::Playing: GoDown(); break;
    default: break;
  }
}

void SpiderAnimation::GoDown() {
  if (isApeared) return;
  PlayState(animDown);
  // Set even when PlayState finds no animator, so the flag follows the requests rather than the
  // clip.
  isApeared = true;
}

void SpiderAnimation::GoUp() {
  if (!isApeared) return;
  PlayState(animUp);
  isApeared = false;
}

void SpiderAnimation::PlayState(const std::string& state) {
  if (engine::FrameAnimator* a = animator.Get()) a->Play(state);
}
