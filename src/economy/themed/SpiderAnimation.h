#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "shell/StatesManager.h"

namespace engine {
class FrameAnimator;
}

// A hanging decoration of a theme background: lowered while a song is played, raised in the
// menus, on pause, on the revive offer and at the end of a run.
class SpiderAnimation : public engine::Component {
 public:
  engine::Ref<engine::FrameAnimator> animator;
  std::string animDown;
  std::string animUp;
  // Set while the decoration is lowered; it starts raised.
  bool isApeared = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // The arrow keys lower and raise it, for trying a background out on the desktop.
  void Update() override;

  virtual void OnGameStateChanged(StatesManager::GameState state);
  virtual void GoDown();
  virtual void GoUp();

 private:
  void PlayState(const std::string& state);
};
