#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"
#include "run/tuning/IScreenPercentagePosition.h"

class CatMovement;
namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

// A shelf picture of the menu canvas that stays on the line where a cat's table meets the
// scene's shelf: its rect is anchored at that point's height on screen, once the cats are
// placed, and every frame while the cats move for the shop.
class ShelfScreenPositionPercentage : public engine::Component, public IScreenPercentagePosition {
 public:
  static constexpr float kFirstAnchorDelay = 0.1f;

  bool isLeftShelf = true;
  engine::Ref<engine::RectTransform> imageRect;
  engine::Ref<engine::RectTransform> backgroundRect;
  engine::Ref<engine::Camera> worldCamera;
  engine::Ref<engine::Camera> localCamera;
  float catScreenPercentage = 0.0f;
  bool canReadCatInfo = false;
  bool percentageLoaded = false;
  bool positionSet = false;
  bool forceUpdate = false;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Transform> contactPoint;
  engine::Ref<CatMovement> catMovement;
  engine::RoutineHandle currentCoroutine;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void SetPosition(float catScreenPercentage) override;
  void CatRefReady() { canReadCatInfo = true; }
  void TrySetPosition();
  void UpdatePosition();
  void StartUpdate();
  void StopUpdate();

 private:
  bool UpdateAnchorPoint();
  engine::Routine Follow();
  engine::EventHandle openStart_ = 0;
  engine::EventHandle closeStart_ = 0;
  engine::EventHandle closeFinish_ = 0;
};
