/*
 * Adds deltaTime-scaled degrees about z to the object's local or world rotation, and leaves the
 * transform untouched when the turn is zero.
 */
#include "run/scene/AutoRotate.h"

#include "engine/Time.h"
#include "engine/Transform.h"

void AutoRotate::Update() {
  const float turn = rotateVector.z * engine::Time::deltaTime();
  if (turn == 0.0f) return;
  engine::Transform& t = transform();
  if (rotateSpace == spaceEnum::Local) {
    t.SetLocalRotation(t.localRotation() + turn);
  } else {
    t.SetRotation(t.rotation() + turn);
  }
}
