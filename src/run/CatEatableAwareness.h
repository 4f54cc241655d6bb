#pragma once

#include <limits>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

class CatMovement;
class EatableObject;
namespace engine {
class Transform;
}

// Measures the cat's speed every frame and predicts where it will be in predictedTime seconds.
class CatEatableAwareness : public engine::Component {
 public:
  engine::Ref<engine::Transform> eatPosition;
  engine::Ref<CatMovement> catMovement;
  float predictedX = std::numeric_limits<float>::max();
  bool predictionUsable = false;
  float predictedTime = 0.5f;

  void Update() override;
  float PredictedX() const { return predictedX; }
  bool Usable() const { return predictionUsable; }
  engine::Transform* GetEatTransform() const { return eatPosition.Get(); }
};

// The anticipation area above the mouth: announces a bite early when food of the cat's side is
// straight above it or lies on the cat's way.
class CatBodyAnimCollision : public engine::Component {
 public:
  engine::Event<int> onCatEatingShortNoteAnimEvent;
  engine::Event<int> onCatStartEatingLongNoteAnimEvent;
  engine::Event<EatableObject*> onCatExitCollisionAnimEvent;

  bool ispredicting = true;
  engine::Ref<CatMovement> catMovement;
  engine::Ref<CatEatableAwareness> catAwareness;
  std::vector<engine::Ref<EatableObject>> potentialObjects;
  engine::Ref<engine::Transform> autoHitLeftLimit;
  engine::Ref<engine::Transform> autoHitRightLimit;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
  void EnableCheck() { ispredicting = true; }
  void DisableCheck(float, float) { ispredicting = false; }

 private:
  // The objects a frame finds in reach, kept for its buffer.
  std::vector<EatableObject*> passed_;
};
