#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "track/EatableObject.h"
#include "track/NoteThemeSO.h"
#include "track/chart/HelperNoteFormat.h"

namespace engine {
class BoxCollider2D;
class SpriteRenderer;
class Transform;
}  // namespace engine

class LongCandy;
class LongNotePool;

// A held piece of food as long on the track as its chart duration: a cat keeps its mouth on it,
// scoring per time step, while its layers disappear one by one past the mouth.
//
// The cats' collision logic calls OnCollidingWithCat (mouth), OnStayCollidingWithCat and
// OnExitCollidingWithCat (mouth); the floor line calls FloorCheckLayerHit.
class LongNote : public EatableObject {
 public:
  using LayerHit = std::function<void(LongNote&, engine::Vector3)>;
  // The layer spacing of a food with none given.
  static constexpr float kDefaultStackOffset = 0.5f;
  // Lift of a texture body's collider above its middle.
  static constexpr float kTextureColliderLift = 0.396f;

 private:
  struct State {
    std::function<std::optional<float>()> currentFoodStackOffset;
  };

 public:
  // The current food's layer spacing; unset or empty means there is no current food.
  static constexpr engine::Shared<&State::currentFoodStackOffset> currentFoodStackOffset{};

  engine::Event<> OnCatHit;
  engine::Event<> OnCatExit;

  // The foods whose long notes are drawn as a line body.
  static constexpr const char* kSourCandyFood = "Candy";
  static constexpr const char* kWormCandyFood = "Halloween_Food";
  static constexpr const char* kNoodlesFood = "LunarNewYear_Food";

  // How the visible body of the last initialisation was drawn.
  enum class BodyKind { None, Stacked, Plain, SourCandy, WormCandy, Noodles };

  engine::Prefabs::Builder baseLayerPrefab;
  engine::Prefabs::Builder midLayerPrefab;
  // The line bodies; the scene sets them (the track's rig uses LongCandy's templates).
  engine::Prefabs::Builder midLayerSourCadyPrefab;
  engine::Prefabs::Builder midLayerWormCandyPrefabLeft;
  engine::Prefabs::Builder midLayerWormCandyPrefabRight;
  engine::Prefabs::Builder midLayerNoodlesPrefabLeft;
  engine::Prefabs::Builder midLayerNoodlesPrefabRight;
  float startPointY = 0.0f;
  float endPointY = 0.0f;
  int layerCount = 5;
  std::vector<engine::SpritePtr> midLayerSprites;
  NoteThemeSO::MidLayerGenerateMode midLayerMode = NoteThemeSO::MidLayerGenerateMode::StackingLayers;
  int layerSpriteInd = 0;
  engine::Ref<engine::BoxCollider2D> parentBoxCollider;
  float timeStep = kDefaultStackOffset;
  bool isInitiated = false;
  float midSpriteBoundY = 0.0f;
  float baseSpriteBoundY = 0.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool CheckHitFloor() override;
  void GetNoteSprite(CatIndex) override {}
  void OnCollidingWithCat(engine::SpriteRenderer* catMouth) override;
  void OnStayCollidingWithCat() override { isHittingCat_ = true; }
  void OnCollidingWithFLoor() override;
  void TryRelease() override;
  void OnExitCollidingWithCat(engine::SpriteRenderer* catMouth) override;
  void IncreaseMove() override;
  void Disable() override;
  void Enable() override;
  bool IsLongNote() const override { return true; }
  bool IsBeingEaten() const override { return isHittingCat_; }

  void InitLongNote(float durationSeconds, HelperNoteFormat::NoteType type, HelperNoteFormat::LaneType lane);
  engine::Rect GetColliderBound() const;
  void FloorCheckLayerHit(engine::Vector3 hitPosition, LayerHit onLayerHitCallback);
  void FloorExit();
  // A layer is on its way to the floor line's contact point.
  bool IsHittingFloor() const { return isHittingFloor_; }
  void SetPool(LongNotePool* owner);
  void SetLayerCount(int count) { layerCount = count; }
  int LayerCount() const { return layerCount; }
  void OnTakenFromPool();
  void OnReleaseToPool();
  float GetExpectedWorldPostionY() const;

  bool IsHittingCat() const { return isHittingCat_; }
  BodyKind Body() const { return bodyKind_; }
  // The line body, when the note has one.
  LongCandy* LineBody() const;
  // The body a texture-mode note of that food and side gets.
  static BodyKind BodyFor(NoteThemeSO::MidLayerGenerateMode mode, const std::string& foodId);
  // The layer count for a duration (seconds, pitch already applied) under the theme and spacing.
  static int ComputeLayerCount(float durationSeconds, float noteSpeed, float stackOffset, const NoteThemeSO& theme);
  // The current food's spacing, else the default food's.
  static float StackOffset();
  // Picture index of layer i in a list of size n.
  static int MidLayerSpriteIndex(int i, int n);

  // Score progress of this use.
  float TimeInContactWithCat() const { return timeInContactWithCat_; }
  float SavedTimeInContactWithCat() const { return savedTimeInContactWithCat_; }

 private:
  void BuildStackedLayers(const NoteThemeSO& theme, std::size_t colour);
  // The invisible logic layers and one stretched visible body.
  bool BuildTextureLayers(const NoteThemeSO& theme, float durationSeconds, float noteSpeed);
  engine::GameObject* TakeLayer(bool base, engine::Vector3 at);
  // The base layer is this note's own: kept asleep between uses instead of built each time.
  engine::GameObject* TakeBaseLayer();
  engine::GameObject* BuildPlainBody(float startHeight, float length);
  engine::GameObject* BuildLineBody(const engine::Prefabs::Builder& make, bool caps, float length);
  static void MarkAsBody(engine::GameObject& body);
  void FitCollider();
  void ScoreWhileEaten();
  void AddScore(int score);
  void SaveScoreVars();
  void SetChildrenActive(bool on);
  void HideLayersUnderMouth(bool bottomBelowCentre);
  void ReleaseChildren();
  void OnGameStateChanged(StatesManager::GameState state);
  void OnRewindStarted();

  engine::Ref<LongNotePool> pool_;
  engine::Ref<LongCandy> lineBody_;
  engine::Ref<engine::GameObject> baseLayer_;
  std::vector<engine::GameObject*> releasing_;  // kept, so a release makes no list
  BodyKind bodyKind_ = BodyKind::None;
  engine::Ref<engine::SpriteRenderer> catMouth_;
  engine::Rect bounds_;
  bool isHittingCat_ = false;
  bool isHittingFloor_ = false;
  bool recheckPosition_ = false;
  LayerHit layerHitCallback_;
  engine::Vector3 checkPosition_;
  bool addedOneScoreOnHit_ = false;
  float timeInContactWithCat_ = 0.0f;
  float savedTimeInContactWithCat_ = 0.0f;
  int scoredTimestepCount_ = 1;
  bool addedScoreOnceWhenTimePassSavedTime_ = false;
  bool isCountingTime_ = false;
};
