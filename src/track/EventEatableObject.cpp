/*
 * Eating switches the collider off first and announces the token before it is counted and
 * released.
 */
#include "track/EventEatableObject.h"

void EventEatableObject::OnCollidingWithCat(engine::SpriteRenderer*) {
  SetColliderEnabled(false);
  OnTokenEaten.Invoke(*this);
  CountAsEaten();
  TryRelease();
}
