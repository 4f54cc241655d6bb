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
