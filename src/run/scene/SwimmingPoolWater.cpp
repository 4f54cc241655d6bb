/*
 * Plays the pool's skeleton on three tracks and moves the toy according to the game state: in on
 * Playing, out on Home, Continue, Revive or Restart, with two keypad keys doing the same by hand.
 * isMovedIn makes repeated requests harmless, and moveIn_ holds the pending change from the entry
 * clip to the idle loop.
 */
#include "run/scene/SwimmingPoolWater.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"

using GameState = StatesManager::GameState;

void SwimmingPoolWater::Start() {
  engine::SkeletonAnimation* spine = spineComponent.Get();
  if (!spine) return;
  // Separate tracks let the wave and the stars loop on while track 1 changes between the toy's
  // clips.
  spine->SetAnimation(0, animWave, true);
  spine->SetAnimation(1, animDisappear, false);
  spine->SetAnimation(2, animStars, true);
}

void SwimmingPoolWater::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); });
}

void SwimmingPoolWater::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  stateHandle_ = 0;
  StopMoveIn();
}

void SwimmingPoolWater::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Keypad1)) MoveToyIn();
  if (engine::Input::GetKeyDown(engine::KeyCode::Keypad2)) MoveToyOut();
}

void SwimmingPoolWater::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Playing: MoveToyIn(); break;
    case GameState::Home:
    case GameState::Continue:
    case GameState::Revive:
    case GameState::Restart: MoveToyOut(); break;
    default: break;
  }
}

void SwimmingPoolWater::MoveToyIn() {
  if (isMovedIn) return;
  isMovedIn = true;
  constexpr float kInSpeed = 1.5f;
  if (engine::SkeletonAnimation* spine = spineComponent.Get()) {
    if (engine::TrackEntryPtr entry = spine->SetAnimation(1, animIn, false)) entry->timeScale = kInSpeed;
  }
  engine::Ref<SwimmingPoolWater> self(this);
  moveIn_ = engine::Tweens::DelayedCall(
                GetDuration(animIn) / kInSpeed,
                [self] {
                  SwimmingPoolWater* pool = self.Get();
                  engine::SkeletonAnimation* spine = pool ? pool->spineComponent.Get() : nullptr;
                  if (spine) spine->SetAnimation(1, pool->animIdle, true);
                },
                true)
                .SetTarget(this);
}

void SwimmingPoolWater::MoveToyOut() {
  if (!isMovedIn) return;
  // The pending idle has to be cancelled first, or it would replace the exit clip on track 1 if
  // the toy leaves while still coming in.
  StopMoveIn();
  isMovedIn = false;
  if (engine::SkeletonAnimation* spine = spineComponent.Get()) {
    if (engine::TrackEntryPtr entry = spine->SetAnimation(1, animOut, false)) entry->timeScale = 2.0f;
  }
}

void SwimmingPoolWater::StopMoveIn() {
  moveIn_.Kill();
  moveIn_ = {};
}

float SwimmingPoolWater::GetDuration(const std::string& animation) const {
  const engine::SkeletonAnimation* spine = spineComponent.Get();
  return spine ? spine->AnimationDuration(animation) : 0.0f;
}
