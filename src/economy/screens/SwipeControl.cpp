/*
 * Follows a pressed pointer from down to up and decides on release which single outcome to report:
 * right flick, left flick, tap or plain stop. Down records the start, moves keep the last two
 * positions, and up compares them.
 */
#include "economy/screens/SwipeControl.h"

#include <cmath>
#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "ui/audio/SoundManager.h"

namespace {

std::string VectorText(engine::Vector2 v) {
  return "(" + engine::FormatNumber(v.x, "F2") + ", " + engine::FormatNumber(v.y, "F2") + ")";
}

}  // namespace

void SwipeControl::SetEnabled(bool value) {
  enabled_ = value;
  // The later release of a dropped pointer is ignored, so that gesture ends without any outcome
  // event.
  if (!value) pointerId = noPointerId;
}

void SwipeControl::OnPointerDown(engine::PointerEventData& eventData) {
  if (!enabled_ || IsTracking()) return;
  pointerId = eventData.pointerId;
  startPosition = eventData.position;
  poiterPosition = eventData.position;
  lastPosition = eventData.position;
  onStart.Invoke();
}

void SwipeControl::OnPointerMove(engine::PointerEventData& eventData) {
  if (!enabled_ || !IsTracking()) return;
  lastPosition = poiterPosition;
  poiterPosition = eventData.position;
  onMove.Invoke(eventData.position.x - startPosition.x);
}

void SwipeControl::OnPointerUp(engine::PointerEventData& eventData) {
  if (!enabled_ || !IsTracking()) return;
  // Only the last move step counts, not the whole drag: 300 units covered slowly, ending with a
  // step of 4, raise onStop. A press without moves has a zero step and, released nearby, is a tap.
  const engine::Vector2 step = poiterPosition - lastPosition;
  pointerId = noPointerId;
  if (step.x >= maxSpeed) {
    engine::Log::Error("onSwipeRight: delta=" + VectorText(step));
    onSwipeRight.Invoke();
    SoundManager::PlaySound(swipeSound);
  } else if (step.x < -maxSpeed) {
    engine::Log::Error("onSwipeLeft: delta=" + VectorText(step));
    onSwipeLeft.Invoke();
    SoundManager::PlaySound(swipeSound);
  } else if (std::fabs(eventData.position.x - startPosition.x) < minDeltaX) {
    onClick.Invoke(startPosition);
    SoundManager::PlaySound(clickSound);
  } else {
    onStop.Invoke();
  }
}

void SwipeControl::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}
