#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"
#include "track/BasketAnimBar.h"
#include "track/BonusCoin.h"
#include "track/BonusCoinPattern.h"
#include "track/chart/HelperNoteFormat.h"

namespace engine {
class Transform;
class SpriteRenderer;
class BoxCollider2D;
}  // namespace engine
class CatBodyLogicCollision;

// End-of-song bonus coins: which pattern a song gets and what a caught coin means.
class BonusCoinRewardManager : public engine::Component {
 private:
  struct State {
    bool IS_BONUS_COIN_ACTIVE = true;
    int BONUS_SCORE_AMOUNT = 5;
    float TIME_SPAWN_AFTER_LAST_NOTE = 1.0f;
    engine::Ref<BonusCoinRewardManager> instance;
    bool LastCoinCollected = false;
    bool EnableEventGameplay = false;
    std::vector<engine::Prefabs::Builder> _eventBonusPatterns;
    std::function<bool()> songsTutorialPassed;
  };

 public:
  static constexpr engine::Shared<&State::IS_BONUS_COIN_ACTIVE> IS_BONUS_COIN_ACTIVE{};
  static constexpr engine::Shared<&State::BONUS_SCORE_AMOUNT> BONUS_SCORE_AMOUNT{};
  static constexpr engine::Shared<&State::TIME_SPAWN_AFTER_LAST_NOTE> TIME_SPAWN_AFTER_LAST_NOTE{};
  static constexpr engine::Shared<&State::instance> instance{};
  // The last bonus coin of the song was eaten; cleared on Home and Restart.
  static constexpr engine::Shared<&State::LastCoinCollected> LastCoinCollected{};
  static constexpr engine::Shared<&State::EnableEventGameplay> EnableEventGameplay{};
  static constexpr engine::Shared<&State::_eventBonusPatterns> _eventBonusPatterns{};
  // Whether the player has passed the song-list tutorial; the stored tutorial flag until the guide says.
  static constexpr engine::Shared<&State::songsTutorialPassed> songsTutorialPassed{};

  std::vector<engine::Prefabs::Builder> _patternTemplates;
  engine::Prefabs::Builder patternTutorial;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // The pattern for this song, or none (the song then ends without coins).
  engine::Prefabs::Builder GetPatternTemplate() const;
  const engine::Prefabs::Builder& GetPatternTutorial() const { return patternTutorial; }
  static bool BonusCoinActive() { return IS_BONUS_COIN_ACTIVE; }
  static void SetupEventGameplay(const std::vector<engine::Prefabs::Builder>* patterns);
  static bool SongsTutorialPassed();

 private:
  void OnCoinCollected(BonusCoin* coin);
};

// The basket of a cat: catches bonus coins while the cat may eat.
class CatEatBonusCoin : public engine::Component {
 private:
  struct State {
    engine::Event<BonusCoin*> OnCoinCollected;
    engine::Event<> OnBonusCollected;
    bool EnableEventGameplay = false;
  };

 public:
  static constexpr engine::Shared<&State::OnCoinCollected> OnCoinCollected{};
  static constexpr engine::Shared<&State::OnBonusCollected> OnBonusCollected{};
  static constexpr engine::Shared<&State::EnableEventGameplay> EnableEventGameplay{};

  static constexpr float kDipY = -0.15f;
  static constexpr float kDipSeconds = 0.05f;
  static constexpr float kFlashSeconds = 0.2f;
  static constexpr float kFlashHoldSeconds = 0.3f;

  engine::Ref<CatBodyLogicCollision> _logicBody;
  // The basket picture; its parent dips when a coin lands in it.
  engine::Ref<engine::Transform> basket;
  engine::Ref<engine::SpriteRenderer> lightFx;

  bool WantsUpdate() const override { return false; }
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  // The light flash and the dip, from the start again on every catch.
  void PlayCatchEffects();
};
