#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/tween/Tween.h"
#include "shell/StatesManager.h"

namespace engine {
class SkeletonAnimation;
}

// A pool in the backdrop: the water waves all the time, and a toy floats in while a song is
// played and out again when play is over.
class SwimmingPoolWater : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> spineComponent;
  std::string animIdle = "idle";
  std::string animIn = "in";
  std::string animOut = "out";
  std::string animWave = "wave";
  std::string animStars = "stars";
  std::string animDisappear = "disappear";
  float blinkInterval = 2.0f;
  bool isMovedIn = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void MoveToyIn();
  void MoveToyOut();
  float GetDuration(const std::string& animation) const;

 private:
  void OnGameStateChanged(StatesManager::GameState state);
  void StopMoveIn();

  engine::EventHandle stateHandle_ = 0;
  engine::TweenHandle moveIn_;
};
