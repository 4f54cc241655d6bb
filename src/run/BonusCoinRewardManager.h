#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "shell/StatesManager.h"
#include "track/HelperNoteFormat.h"

namespace engine {
class Transform;
class SpriteRenderer;
class BoxCollider2D;
}  // namespace engine
class CatBodyLogicCollision;

// Marks the end-of-song bonus bar: the cat that eats it shows its basket.
class BasketAnimBar : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
};

// One bonus coin of a pattern.
class BonusCoin : public engine::Component {
 public:
  static inline float FadeTimeVFX = 0.5f;
  HelperNoteFormat::LaneType lane = HelperNoteFormat::LaneType::None;
  engine::Ref<engine::SpriteRenderer> coinImage;
  bool isLastCoin = false;

  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;
  HelperNoteFormat::LaneType GetLane() const { return lane; }
  void StartFadingOnMiss(bool destroyAfterFading);
  void DisappearFade(bool destroyAfterFading);
};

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

// End-of-song bonus coins: which pattern a song gets and what a caught coin means.
class BonusCoinRewardManager : public engine::Component {
 public:
  static inline bool IS_BONUS_COIN_ACTIVE = true;
  static inline int BONUS_SCORE_AMOUNT = 5;
  static inline float TIME_SPAWN_AFTER_LAST_NOTE = 1.0f;
  static inline engine::Ref<BonusCoinRewardManager> instance;
  // The last bonus coin of the song was eaten; cleared on Home and Restart.
  static inline bool LastCoinCollected = false;
  static inline bool EnableEventGameplay = false;
  static inline std::vector<engine::Prefabs::Builder> _eventBonusPatterns;
  // Whether the player has passed the song-list tutorial; the stored tutorial flag until the guide says.
  static inline std::function<bool()> songsTutorialPassed;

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
 public:
  static inline engine::Event<BonusCoin*> OnCoinCollected;
  static inline engine::Event<> OnBonusCollected;
  static inline bool EnableEventGameplay = false;

  engine::Ref<CatBodyLogicCollision> _logicBody;

  bool WantsUpdate() const override { return false; }
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
