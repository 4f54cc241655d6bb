#pragma once

#include "engine/Component.h"

// The run rules of the gameplay scene.
class GameplaySceneManager : public engine::Component {
 public:
  static inline engine::Ref<GameplaySceneManager> instance;
  // The current run is event gameplay.
  static inline bool EnableEventGameplay = false;

  void Awake() override;
  void OnDestroy() override;

  // Unless event gameplay is on, refills the lives from the LifeCount setting.
  void ResetGame();

  int currentLifes = 1;
};
