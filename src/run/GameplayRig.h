#pragma once

#include <string>

#include "engine/Object.h"

namespace engine {
class GameObject;
}

class BonusCoinRewardManager;
class CatBodyLogicCollision;
class CatCharacter;
class CatMovement;
class CatSwipeControl;
class GameplaySceneManager;
class StarManager;

// The run's part of the gameplay scene: the steering canvas with its two halves, the two cats
// with their mouths and baskets, and the rules, star and bonus-coin managers.
struct GameplayRig {
  engine::Ref<GameplaySceneManager> manager;
  engine::Ref<CatCharacter> leftCat;
  engine::Ref<CatCharacter> rightCat;
  engine::Ref<CatSwipeControl> leftArea;
  engine::Ref<CatSwipeControl> rightArea;
  engine::Ref<StarManager> stars;
  engine::Ref<BonusCoinRewardManager> bonusCoins;

  // The cats stand with their mouths on the sync bar, where notes are due.
  static constexpr float kCatY = -2.6f;
  static constexpr float kMouthOffsetY = 0.6f;
  static constexpr float kMouthWidth = 0.8f;
  static constexpr float kMouthHeight = 0.3f;

  // A song id to play instead of the current song (the command line's choice); empty for none.
  static inline std::string requestedSongId;

  static GameplayRig Build(engine::GameObject* parent = nullptr);
};
