/*
 * Finds the coins under both halves, keeps handles to them, and fades or places them as a group.
 * Awake starts the fade in; while the component is enabled, EatableCollection's coin switch starts
 * later fades in either direction. The placement and query methods use the same handle list, whose
 * entries can turn null when coins are destroyed, so each loop checks its handle before use.
 */
#include "track/BonusCoinPattern.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "shell/GameSystem.h"
#include "track/EatableCollection.h"

void BonusCoinPattern::Awake() {
  // Both halves must be set before this runs: a missing half is skipped, and once any coin is
  // found the list is not built again.
  GetCoins();
  Enable();
}

void BonusCoinPattern::OnEnable() {
  EatableCollection::OnCoinsSwitched.Add(
      [this](bool on) {
        if (on) {
          Enable();
        } else {
          Disable();
        }
      },
      this);
}

void BonusCoinPattern::OnDisable() {
  EatableCollection::OnCoinsSwitched.RemoveOwner(this);
}

void BonusCoinPattern::Enable() {
  FadeTo(1.0f);
}

void BonusCoinPattern::Disable() {
  FadeTo(0.0f);
}

void BonusCoinPattern::FadeTo(float alpha) {
  GameSystem::Log("Start fading material", LogLevel::Debug);
  for (const auto& ref : GetCoins()) {
    BonusCoin* coin = ref.Get();
    engine::SpriteRenderer* image = coin ? coin->coinImage.Get() : nullptr;
    if (!image) continue;
    // A coin fading out after the sync bar keeps going; the pattern's fade must not bring it back.
    auto* box = coin->GetComponent<engine::Collider2D>();
    if (box && !box->enabled()) continue;
    // A switch during a running fade replaces it, and the new one starts from the alpha reached so
    // far.
    engine::Tweens::KillTarget(image);
    engine::Ref<engine::SpriteRenderer> picture(image);
    engine::Tweens::To<float>(
        image, [picture] { return picture ? picture->alpha() : 0.0f; },
        [picture](float a) {
          if (engine::SpriteRenderer* p = picture.Get()) p->SetAlpha(a);
        },
        alpha, kFadeSeconds);
  }
}

const std::vector<engine::Ref<BonusCoin>>& BonusCoinPattern::GetCoins() {
  if (!_bonusCoins.empty()) return _bonusCoins;
  for (engine::Transform* side : {_leftSide.Get(), _rightSide.Get()}) {
    if (!side) continue;
    for (BonusCoin* coin : side->gameObject()->GetComponentsInChildren<BonusCoin>(true)) _bonusCoins.emplace_back(coin);
  }
  return _bonusCoins;
}

void BonusCoinPattern::UpdateLanePositionX(float lane1, float lane2, float lane3, float lane4) {
  GetCoins();
  GameSystem::Log(engine::Format("Update position for coins, \nLane 1 = {0}\n", lane1) +
                      engine::Format("Lane 2 = {0}\n", lane2) + engine::Format("Lane 3 = {0}\n", lane3) +
                      engine::Format("Lane 4 = {0}", lane4),
                  LogLevel::Debug);
  using Lane = HelperNoteFormat::LaneType;
  for (const auto& ref : _bonusCoins) {
    BonusCoin* coin = ref.Get();
    if (!coin) continue;
    float x = 0.0f;
    switch (coin->GetLane()) {
      case Lane::One: x = lane1; break;
      // Halfway between two lanes: lanes at -3 and -1 put the coin at -2.
      case Lane::One_half: x = (lane1 + lane2) * 0.5f; break;
      case Lane::Two: x = lane2; break;
      case Lane::Three: x = lane3; break;
      case Lane::Three_half: x = (lane3 + lane4) * 0.5f; break;
      case Lane::Four: x = lane4; break;
      // The continue goes on to the next coin, so one without a lane keeps its place instead of
      // moving to x 0.
      default: GameSystem::Log("Missing lane type of " + coin->gameObject()->name(), LogLevel::Debug); continue;
    }
    engine::Vector3 p = coin->transform().position();
    coin->transform().SetPosition({x, p.y, p.z});
  }
}

engine::Vector3 BonusCoinPattern::GetLastCoinWorldPosition() {
  const auto& coins = GetCoins();
  // Right-half coins were added last, so the backward walk meets the pattern's end first and skips
  // destroyed coins; with none left, the pattern's own position is returned.
  for (auto it = coins.rbegin(); it != coins.rend(); ++it) {
    if (BonusCoin* coin = it->Get()) return coin->transform().position();
  }
  return transform().position();
}

bool BonusCoinPattern::HaveNullCoin() {
  for (const auto& ref : GetCoins()) {
    BonusCoin* coin = ref.Get();
    if (coin && coin->GetLane() == HelperNoteFormat::LaneType::None) {
      GameSystem::Log("Coin " + coin->gameObject()->name() + " does not have lane assigned.", LogLevel::Warning);
      return true;
    }
  }
  return false;
}
