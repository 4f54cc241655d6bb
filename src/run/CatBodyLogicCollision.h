#pragma once

#include <set>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"
#include "track/chart/NoteData.h"

class CatMovement;
class EatableObject;
namespace engine {
class SpriteRenderer;
class BoxCollider2D;
}  // namespace engine

// The eat trigger at a cat's mouth: food that touches it while eating is allowed is eaten,
// whichever lane it falls on; stars only by the cat of their side.
class CatBodyLogicCollision : public engine::Component {
 public:
  static constexpr float cutOffDistanceInvokeEndLongNoteAnim = 1.0f;

 private:
  struct State {
    engine::Event<const NoteData&> OnCatEatANote;
    engine::Event<> OnEndingBonus;
  };

 public:
  static constexpr engine::Shared<&State::OnCatEatANote> OnCatEatANote{};
  static constexpr engine::Shared<&State::OnEndingBonus> OnEndingBonus{};
  engine::Event<EatableObject*> onCatEatingShortNoteLogicEvent;
  engine::Event<EatableObject*, int> onCatEatingLongNoteStart;
  engine::Event<EatableObject*> onCatExitCollision;
  engine::Event<> DuringCatEatScaleCatBody;

  // Set by the scene.
  engine::Ref<CatMovement> catMovement;
  engine::Ref<engine::SpriteRenderer> eatPosition;

  bool isCheckingEating = true;
  float timeSinceEatLongNote = 0.0f;
  int longNoteID = 0;
  double longNoteDurationMS = 0.0;
  bool isEatingLongNote = false;
  bool isTestEndAnim = true;
  bool endAnimInvoked = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  bool IsCheckingEating() const { return isCheckingEating; }
  double GetEatingLongNoteDuration() const { return isEatingLongNote ? longNoteDurationMS : 0.0; }
  engine::SpriteRenderer* EatPosition() const { return eatPosition.Get(); }
  void ModifyEatHitbox();
  void DisableEating() { isCheckingEating = false; }
  void InvokeEatLongNoteMessagePerTimestep(float dt);
  bool IsLeftCat() const;

 private:
  struct LongContact {
    int id;
    double durationMS;
  };
  void HandleEatingEatableObject(engine::Collider2D* other);
  void PredictEatLongNote(EatableObject& note);
  void OnGameStateChanged(StatesManager::GameState state);
  void OnRewindStarted(float duration);
  void RefreshLongNote();

  // Food that came into the mouth while eating was off; eaten once eating is back on.
  std::set<int> waitingInside_;
  std::vector<LongContact> longNotes_;
  bool rewindBlocked_ = false;
  int rewindTicket_ = 0;
  float baseWidth_ = -1.0f;
};
