#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "shell/StatesManager.h"

namespace engine {
class FrameAnimator;
}

// A theme's main animation: it comes and goes with the game states a theme names, and comes
// when the song's last note is eaten.
class ThemeEffect : public engine::Component {
 public:
  using GameState = StatesManager::GameState;

  engine::Ref<engine::FrameAnimator> _mainEffect;
  std::vector<GameState> _statesShowEffect;
  std::vector<GameState> _statesHideEffect;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void HideMainEffect();
  void DisappearMainEffect();
  void AppearMainEffect();

 private:
  void OnGameStateChanged(GameState state);
  engine::EventHandle hitHandle_ = 0;
  engine::EventHandle stateHandle_ = 0;
};
