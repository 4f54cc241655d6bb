/*
 * Announces bites to the animation before the food reaches the mouth. CatEatableAwareness extends
 * the cat's last step into a predicted x, and CatBodyAnimCollision gathers food from its trigger
 * area and reports what lies above the cat or between it and that x. A rewind pauses the
 * reporting, while the gathering goes on.
 */
#include "run/CatEatableAwareness.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Collider2D.h"
#include "run/CatMovement.h"
#include "track/EatableObject.h"
#include "track/EatableStar.h"
#include "track/SongPlayer.h"

void CatEatableAwareness::Update() {
  const CatMovement* m = catMovement.Get();
  const float dx = m ? m->DeltaMoveWorldPosX() : 0.0f;
  const float dt = engine::Time::deltaTime();
  // A nonzero dx also proves that m is set. While this is false predictedX keeps an old value, so
  // readers have to ask Usable() first. At x = 1, a step of 0.1 in 0.02 s predicts 1 + 0.1 * 0.5 /
  // 0.02 = 3.5.
  predictionUsable = dx != 0.0f && dt > 0.0f;
  // An x beyond the cat in its direction of motion: its position plus 0.5 s at this speed.
  if (predictionUsable) predictedX = m->GetPositionX() + dx * predictedTime / dt;
}

void CatBodyAnimCollision::OnEnable() {
  SongPlayer::OnRewindStarted.Add([this](float d, float p) { DisableCheck(d, p); }, this);
  SongPlayer::OnRewindFinish.Add([this] { EnableCheck(); }, this);
}

void CatBodyAnimCollision::OnDisable() {
  SongPlayer::OnRewindStarted.RemoveOwner(this);
  SongPlayer::OnRewindFinish.RemoveOwner(this);
}

void CatBodyAnimCollision::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag("Eatable")) return;
  auto* e = other->GetComponent<EatableObject>();
  if (!e) return;
  const CatMovement* m = catMovement.Get();
  const bool left = m ? m->IsLeft() : transform().position().x < 0.0f;
  const auto otherSide = left ? EatableObject::CatIndex::Right : EatableObject::CatIndex::Left;
  // Unlike the mouth, which refuses only stars, this area ignores all food marked for the other
  // cat.
  if (e->catIndex == otherSide) return;
  potentialObjects.emplace_back(e);
}

void CatBodyAnimCollision::OnTriggerExit2D(engine::Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag("Eatable")) return;
  auto* e = other->GetComponent<EatableObject>();
  // Refs whose food was destroyed are dropped along the way.
  std::erase_if(potentialObjects, [e](const engine::Ref<EatableObject>& r) { return !r || r.Get() == e; });
}

void CatBodyAnimCollision::Update() {
  if (!ispredicting) return;
  const CatMovement* m = catMovement.Get();
  const CatEatableAwareness* awareness = catAwareness.Get();
  const float catX = m ? m->GetPositionX() : transform().position().x;
  // A missing limit falls back to the cat's own x; with both missing, only food at exactly that x
  // counts as above it.
  const float lo = autoHitLeftLimit ? autoHitLeftLimit->position().x : catX;
  const float hi = autoHitRightLimit ? autoHitRightLimit->position().x : catX;
  std::vector<EatableObject*>& passed = passed_;
  passed.clear();
  for (const auto& ref : potentialObjects) {
    EatableObject* e = ref.Get();
    if (!e) continue;
    const float x = e->transform().position().x;
    bool pass = x >= lo && x <= hi;
    if (!pass && awareness && awareness->Usable() && m) {
      const float px = awareness->PredictedX();
      // For a cat at 1 moving right with a prediction of 3.5, food at 2 passes and food at 4
      // waits.
      pass = m->IsMovingPositive() ? (x > catX && x < px) : (x < catX && x > px);
    }
    if (pass) passed.push_back(e);
  }
  // A second loop, because erasing from potentialObjects while the first one walks it would break
  // its iteration. Food is removed before its event, so it is announced once at most; food with
  // NotShowVFX is dropped without an event.
  for (EatableObject* e : passed) {
    engine::Ref<EatableObject> alive(e);
    std::erase_if(potentialObjects, [e](const engine::Ref<EatableObject>& r) { return !r || r.Get() == e; });
    if (!alive || e->NotShowVFX()) continue;
    if (e->IsLongNote()) {
      // Long notes are announced by instance id but short ones by note index, so the two numbers
      // must not be compared.
      onCatStartEatingLongNoteAnimEvent.Invoke(e->gameObject()->GetInstanceID());
    } else {
      onCatEatingShortNoteAnimEvent.Invoke(e->noteData.index);
    }
  }
}
