/*
 * Keeps one touch for each cat and updates both from the frame's touch list while newMovement is
 * on. Kept touches are refreshed first, a finger held by both cats is then settled, and only after
 * that are touches handed out. A finger that crosses to the other half stays with its cat until it
 * lifts or a new touch takes the slot.
 */
#include "run/InputManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "run/CatSwipeControl.h"
#include "shell/GameSystem.h"

namespace {

bool Live(const engine::Touch& t) {
  return t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
}

// A kept touch follows its finger in this frame's list, and is gone once the finger lifted.
void Refresh(std::optional<engine::Touch>& kept, const std::vector<engine::Touch>& touches) {
  if (!kept) return;
  auto it = std::find_if(touches.begin(), touches.end(),
                         [&](const engine::Touch& t) { return t.fingerId == kept->fingerId; });
  if (it == touches.end() || !Live(*it)) {
    kept.reset();
  } else {
    kept = *it;
  }
}

}  // namespace

void InputManager::Awake() {
  if (instance && instance.Get() != this) {
    // A later copy removes its whole object, so the first one stays registered across scene loads.
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<InputManager>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void InputManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void InputManager::Update() {
  if (!newMovement) return;
  if (!firstTouchArea_left) {
    if (CatSwipeControl* left = CatSwipeControl::Area(CatSwipeControl::SwipeType::LEFT)) {
      firstTouchArea_left =
          engine::Ref<engine::RectTransform>(left->gameObject()->GetTransform<engine::RectTransform>());
    }
  }
  AssignTouches(engine::Input::touches());
}

bool InputManager::InLeftArea(engine::Vector2 screenPosition) const {
  const engine::RectTransform* area = firstTouchArea_left.Get();
  // Without an area no point counts as left, so touches go to the right cat.
  return area && engine::RectTransform::RectangleContainsScreenPoint(*area, screenPosition, area->eventCamera());
}

void InputManager::AssignTouches(const std::vector<engine::Touch>& touches) {
  Refresh(leftCatTouch, touches);
  Refresh(rightCatTouch, touches);
  if (touches.empty()) return;
  // One finger can fill both slots if its id lands again in the other half before its lift was
  // seen. Both copies now hold the same position, so exactly one is dropped.
  if (leftCatTouch && rightCatTouch && leftCatTouch->fingerId == rightCatTouch->fingerId) {
    if (InLeftArea(rightCatTouch->position)) {
      rightCatTouch.reset();
      GameSystem::Log("Cancel Right touch", LogLevel::Debug);
    } else if (!InLeftArea(leftCatTouch->position)) {
      leftCatTouch.reset();
      GameSystem::Log("Cancel Left touch", LogLevel::Debug);
    }
  }
  for (const engine::Touch& t : touches) {
    if (!Live(t)) continue;
    const bool inLeft = InLeftArea(t.position);
    // A new touch takes its half's slot even from another finger. Older touches only fill an empty
    // slot, and not when they already steer the other cat.
    if (t.phase == engine::TouchPhase::Began) {
      (inLeft ? leftCatTouch : rightCatTouch) = t;
      continue;
    }
    if (!leftCatTouch && !(rightCatTouch && rightCatTouch->fingerId == t.fingerId) && inLeft) {
      leftCatTouch = t;
    }
    if (!rightCatTouch && !(leftCatTouch && leftCatTouch->fingerId == t.fingerId) && !inLeft) {
      rightCatTouch = t;
    }
  }
}
