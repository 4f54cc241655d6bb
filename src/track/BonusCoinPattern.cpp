#include "track/BonusCoinPattern.h"

#include <algorithm>

#include "engine/GameObject.h"

void BonusCoin::OnCollidingWithCat(engine::SpriteRenderer*) {
  if (eaten) return;
  eaten = true;
  SetColliderEnabled(false);
  OnBonusCoinEaten.Invoke(*this);
  Disable();
}

void BonusCoinPattern::FindCoins() {
  coins.clear();
  for (BonusCoin* coin : gameObject()->GetComponentsInChildren<BonusCoin>(true)) coins.emplace_back(coin);
}

void BonusCoinPattern::Enable() {
  if (coins.empty()) FindCoins();
  for (const auto& ref : coins) {
    if (BonusCoin* coin = ref.Get()) {
      coin->eaten = false;
      coin->isActive = false;
      coin->Enable();
    }
  }
}

void BonusCoinPattern::UpdateLanePositionX(float laneOne, float laneTwo, float laneThree, float laneFour) {
  const float xs[] = {laneOne, laneTwo, laneThree, laneFour};
  for (const auto& ref : coins) {
    BonusCoin* coin = ref.Get();
    if (!coin) continue;
    const engine::Vector3 p = coin->transform().position();
    coin->transform().SetPosition({xs[std::clamp(coin->lane, 0, 3)], p.y, p.z});
  }
}

int BonusCoinPattern::CountNote() const {
  return static_cast<int>(std::count_if(coins.begin(), coins.end(), [](const auto& r) { return r.Get() != nullptr; }));
}

float BonusCoinPattern::TopY() const {
  float top = transform().position().y;
  for (const auto& ref : coins) {
    if (const BonusCoin* coin = ref.Get()) top = std::max(top, coin->transform().position().y);
  }
  return top;
}
