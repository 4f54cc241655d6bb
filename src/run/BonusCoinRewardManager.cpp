/*
 * Chooses a song's coin pattern and handles each catch. A trigger hit on CatEatBonusCoin announces
 * the coin through the static OnCoinCollected event, which the manager listens to while enabled in
 * order to record the last coin. The same hit then plays the basket effects, adds score or raises
 * the bonus event, and removes the coin.
 */
#include "run/BonusCoinRewardManager.h"

#include "economy/ScoresManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/system/Random.h"
#include "engine/tween/Tweens.h"
#include "run/CatBodyLogicCollision.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

using GameState = StatesManager::GameState;

void BonusCoinRewardManager::Awake() {
  // The first manager stays; a later one destroys its own object and leaves instance alone.
  if (instance && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<BonusCoinRewardManager>(this);
}

void BonusCoinRewardManager::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the reference to the manager still in use.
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
  // The tutorial pattern comes first, even during event gameplay. An empty event list yields no
  // pattern; it does not fall back to the regular templates.
  if (!SongsTutorialPassed()) return patternTutorial;
  const auto& list = EnableEventGameplay ? _eventBonusPatterns : _patternTemplates;
  if (list.empty()) {
    GameSystem::Log("There is no active bonus coin pattern.", LogLevel::Error);
    return nullptr;
  }
  // Range must stay below its upper argument for the index to be valid: three patterns need 0 to
  // 2.
  return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

void BonusCoinRewardManager::SetupEventGameplay(const std::vector<engine::Prefabs::Builder>* patterns) {
  // Passing null empties the list. The EnableEventGameplay flag is separate and is not touched
  // here.
  _eventBonusPatterns = patterns ? *patterns : std::vector<engine::Prefabs::Builder>{};
}

void CatEatBonusCoin::OnTriggerEnter2D(engine::Collider2D* other) {
  CatBodyLogicCollision* body = _logicBody.Get();
  // A basket with no body linked skips this check and can catch at any time.
  if (body && !body->IsCheckingEating()) return;
  if (!BonusCoinRewardManager::IS_BONUS_COIN_ACTIVE) return;
  if (!other || !other->gameObject()->CompareTag("BonusCoin")) return;
  // Listeners run before the coin is disabled and destroyed, so they can still read it.
  if (auto* coin = other->GetComponent<BonusCoin>()) OnCoinCollected.Invoke(coin);
  PlayCatchEffects();
  // This is CatEatBonusCoin's own flag, distinct from the manager's flag of the same name that
  // selects the pattern list.
  if (EnableEventGameplay) {
    OnBonusCollected.Invoke();
  } else if (ScoresManager* scores = ScoresManager::instance.Get()) {
    const int before = scores->Score();
    scores->AddScoreCurrentSong(BonusCoinRewardManager::BONUS_SCORE_AMOUNT);
    GameSystem::Log(engine::Format("Bonus coin caught: score {0} -> {1}", before, scores->Score()), LogLevel::Debug);
  }
  // Caught once: the collider goes at once, the object at the end of the frame.
  other->SetEnabled(false);
  engine::GameObject::Destroy(other->gameObject());
}

void CatEatBonusCoin::PlayCatchEffects() {
  engine::Transform* picture = basket.Get();
  if (!picture) return;
  // The picture is the common target of the flash and dip tweens, so this one call stops whatever
  // an earlier catch left running.
  engine::Tweens::KillTarget(picture);
  if (engine::SpriteRenderer* light = lightFx.Get()) {
    light->SetAlpha(0.0f);
    // The tweens outlive this call, so they hold a reference and check it on each step.
    engine::Ref<engine::SpriteRenderer> ref(light);
    const auto setAlpha = [ref](float a) {
      if (engine::SpriteRenderer* r = ref.Get()) r->SetAlpha(a);
    };
    engine::Tweens::FromTo<float>(picture, 0.0f, 1.0f, setAlpha, kFlashSeconds);
    // The light rises over 0.2 s, holds until 0.3 s and is dark again at 0.5 s.
    engine::Tweens::FromTo<float>(picture, 1.0f, 0.0f, setAlpha, kFlashSeconds).SetDelay(kFlashHoldSeconds);
  }
  engine::Transform* holder = picture->parent();
  if (!holder) return;
  engine::Ref<engine::Transform> dip(holder);
  engine::Ref<engine::Transform> tag(picture);
  // The holder moves, but the tween is filed under the picture so that KillTarget above finds it.
  // It drops to -0.15 in 0.05 s and returns to local y 0 in another 0.05 s, so 0 must be its
  // resting height.
  engine::Tweens::LocalMoveY(*holder, kDipY, kDipSeconds)
      .SetEase(engine::Ease::InQuad)
      .SetTarget(picture)
      .OnComplete([dip, tag] {
        engine::Transform* h = dip.Get();
        engine::Transform* t = tag.Get();
        if (h && t) engine::Tweens::LocalMoveY(*h, 0.0f, kDipSeconds).SetEase(engine::Ease::OutQuad).SetTarget(t);
      });
}
