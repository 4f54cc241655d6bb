#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "track/BonusCoin.h"

namespace engine {
class Transform;
}

// The root of a coin pattern: its coins, the left half's first, and their lane placement.
class BonusCoinPattern : public engine::Component {
 public:
  engine::Ref<engine::Transform> _leftSide;
  engine::Ref<engine::Transform> _rightSide;

  static constexpr float kFadeSeconds = 0.5f;

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  const std::vector<engine::Ref<BonusCoin>>& GetCoins();
  // Fades the coins in (Enable) or out (Disable); the collection switches them with the game state.
  void Enable();
  void Disable();
  // Moves every coin to the x of its lane (lanes 1 to 4, halves between 1-2 and 3-4).
  void UpdateLanePositionX(float lane1, float lane2, float lane3, float lane4);
  engine::Vector3 GetLastCoinWorldPosition();
  bool HaveNullCoin();

 private:
  void FadeTo(float alpha);

  std::vector<engine::Ref<BonusCoin>> _bonusCoins;
};
