#pragma once

#include "engine/Object.h"
#include "engine/tween/Tween.h"
#include "track/EatableObject.h"

class ShortNotePool;

// One piece of food, plain or heavy.
class ShortNote : public EatableObject {
 public:
  bool isHeavy = false;
  engine::TweenHandle fadeTween;

  void GetNoteSprite(CatIndex cat) override;
  void OnCollidingWithCat(engine::SpriteRenderer* catMouth) override;
  void TryRelease() override;
  void Enable() override;
  void FadeWhenHitFloorDuringSwimmingPoolTheme() override;
  void DisableNoteSprite() override;

  void SetPool(ShortNotePool* owner);
  ShortNotePool* pool() const { return pool_.Get(); }
  // Back to its pool, when it has one.
  void Release();
  void OnTakenFromPool();
  void OnReleaseToPool();
  // Seconds between where the note is and where the song clock puts it (a diagnostic).
  float CalculateErrTime() const;

 private:
  engine::Ref<ShortNotePool> pool_;
};
