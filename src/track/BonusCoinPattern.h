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

  bool WantsUpdate() const override { return false; }
  void Awake() override { GetCoins(); }
  const std::vector<engine::Ref<BonusCoin>>& GetCoins();
  // Moves every coin to the x of its lane (lanes 1 to 4, halves between 1-2 and 3-4).
  void UpdateLanePositionX(float lane1, float lane2, float lane3, float lane4);
  engine::Vector3 GetLastCoinWorldPosition();
  bool HaveNullCoin();

 private:
  std::vector<engine::Ref<BonusCoin>> _bonusCoins;
};
