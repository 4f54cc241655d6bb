#include "run/BonusCoinRewardManager.h"

#include <random>

#include "economy/ScoresManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "run/CatBodyLogicCollision.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

using GameState = StatesManager::GameState;

void BonusCoin::OnDestroy() {
  engine::Tweens::KillTarget(this);
}

void BonusCoin::StartFadingOnMiss(bool) {
  if (auto* box = GetComponent<engine::Collider2D>()) box->SetEnabled(false);
  DisappearFade(true);
}

void BonusCoin::DisappearFade(bool destroyAfterFading) {
  engine::SpriteRenderer* image = coinImage.Get();
  engine::GameObject* object = gameObject();
  engine::Ref<engine::GameObject> self(object);
  if (!image) {
    if (destroyAfterFading) engine::GameObject::Destroy(object);
    return;
  }
  engine::Ref<engine::SpriteRenderer> picture(image);
  engine::Tweens::To<float>(
      this, [picture] { return picture ? picture->alpha() : 0.0f; },
      [picture](float a) {
        if (engine::SpriteRenderer* p = picture.Get()) p->SetAlpha(a);
      },
      0.0f, FadeTimeVFX)
      .OnComplete([self, destroyAfterFading] {
        if (destroyAfterFading && self) engine::GameObject::Destroy(self.Get());
      });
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
      case Lane::One_half: x = (lane1 + lane2) * 0.5f; break;
      case Lane::Two: x = lane2; break;
      case Lane::Three: x = lane3; break;
      case Lane::Three_half: x = (lane3 + lane4) * 0.5f; break;
      case Lane::Four: x = lane4; break;
      default: GameSystem::Log("Missing lane type of " + coin->gameObject()->name(), LogLevel::Debug); continue;
    }
    engine::Vector3 p = coin->transform().position();
    coin->transform().SetPosition({x, p.y, p.z});
  }
}

engine::Vector3 BonusCoinPattern::GetLastCoinWorldPosition() {
  const auto& coins = GetCoins();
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

void BonusCoinRewardManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<BonusCoinRewardManager>(this);
}

void BonusCoinRewardManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void BonusCoinRewardManager::OnEnable() {
  StatesManager::OnGameStateChanged.Add(
      [](GameState s) {
        if (s == GameState::Home || s == GameState::Restart) LastCoinCollected = false;
      },
      this);
  CatEatBonusCoin::OnCoinCollected.Add([this](BonusCoin* c) { OnCoinCollected(c); }, this);
}

void BonusCoinRewardManager::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  CatEatBonusCoin::OnCoinCollected.RemoveOwner(this);
}

void BonusCoinRewardManager::OnCoinCollected(BonusCoin* coin) {
  if (!coin || !coin->isLastCoin) return;
  LastCoinCollected = true;
  GameSystem::Log("OnCoinCollected: is last coin collected", LogLevel::Warning);
}

bool BonusCoinRewardManager::SongsTutorialPassed() {
  if (songsTutorialPassed) return songsTutorialPassed();
  return SettingManager::GetBool(SettingManager::SettingName::TutorialPassed);
}

engine::Prefabs::Builder BonusCoinRewardManager::GetPatternTemplate() const {
  if (!SongsTutorialPassed()) return patternTutorial;
  const auto& list = EnableEventGameplay ? _eventBonusPatterns : _patternTemplates;
  if (list.empty()) {
    GameSystem::Log("There is no active bonus coin pattern.", LogLevel::Error);
    return nullptr;
  }
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
  return list[pick(random)];
}

void BonusCoinRewardManager::SetupEventGameplay(const std::vector<engine::Prefabs::Builder>* patterns) {
  _eventBonusPatterns = patterns ? *patterns : std::vector<engine::Prefabs::Builder>{};
}

void CatEatBonusCoin::OnTriggerEnter2D(engine::Collider2D* other) {
  CatBodyLogicCollision* body = _logicBody.Get();
  if (body && !body->IsCheckingEating()) return;
  if (!BonusCoinRewardManager::IS_BONUS_COIN_ACTIVE) return;
  if (!other || !other->gameObject()->CompareTag("BonusCoin")) return;
  if (auto* coin = other->GetComponent<BonusCoin>()) OnCoinCollected.Invoke(coin);
  if (EnableEventGameplay) {
    OnBonusCollected.Invoke();
  } else if (ScoresManager* scores = ScoresManager::instance.Get()) {
    scores->AddScoreCurrentSong(BonusCoinRewardManager::BONUS_SCORE_AMOUNT);
  }
  engine::GameObject::Destroy(other->gameObject());
}
