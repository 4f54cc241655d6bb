#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "track/EatableObject.h"

class BonusCoinPattern;

// One coin of the end-of-song pattern. The run's coin rules listen to OnBonusCoinEaten.
class BonusCoin : public EatableObject {
 public:
  static inline engine::Event<BonusCoin&> OnBonusCoinEaten;

  // Which of the four lanes (0..3) the coin rides on.
  int lane = 0;
  bool eaten = false;

  void GetNoteSprite(CatIndex) override {}
  // Raises OnBonusCoinEaten once and hides the coin.
  void OnCollidingWithCat(engine::SpriteRenderer* catMouth) override;
  // A coin that falls through the floor is only hidden: coins cost no life.
  void OnCollidingWithFLoor() override { Disable(); }
  void TryRelease() override { Disable(); }
};

// The group of coins placed once per run behind the last note.
class BonusCoinPattern : public engine::Component {
 public:
  std::vector<engine::Ref<BonusCoin>> coins;

  bool WantsUpdate() const override { return false; }
  void Enable();
  void UpdateLanePositionX(float laneOne, float laneTwo, float laneThree, float laneFour);
  int CountNote() const;
  // World height of the highest coin (the pattern's own height when it has none).
  float TopY() const;
  // Collects the coins among the pattern's children.
  void FindCoins();
};
