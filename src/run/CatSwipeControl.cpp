/*
 * Turns pointer events on one half of the screen into down, move and up events for that side's
 * cat. The first finger to land becomes the side's holder, and only its drags are passed on until
 * it lifts. Each enabled area also enters itself in a shared slot for its side, where Area finds
 * it. Alongside this, the Diagnostic methods follow the same touches during the preparation phases
 * and only log whether they tapped or swept over the cat; they do not affect steering.
 */
#include "run/CatSwipeControl.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameSystem.h"
#include "ui/base/CanvasUtil.h"

namespace {

// The reference and the callback are taken by value so that they live as long as the routine. The
// callback uses the control, so it runs only if the control still exists after the wait.
engine::Routine PlaceAfterHomeDelay(engine::Ref<CatSwipeControl> self, std::function<void()> place) {
  co_await engine::WaitForSecondsRealtime(0.2f);
  if (self) place();
}

}  // namespace

void CatSwipeControl::Awake() {
  registeredPointerID = UnPressedID;
  ForceOffsetSign();
}

void CatSwipeControl::OnEnable() {
  (swipeType == SwipeType::LEFT ? leftArea_.value() : rightArea_.value()) = engine::Ref<CatSwipeControl>(this);
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState s) { OnGameStateChanged(s); });
}

void CatSwipeControl::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  stateHandle_ = 0;
  auto& area = swipeType == SwipeType::LEFT ? leftArea_.value() : rightArea_.value();
  // Clears the slot only while it still holds this control, so another area that has since taken
  // the side keeps its entry.
  if (area.Get() == this) area.Reset();
}

void CatSwipeControl::OnDestroy() {
  auto& area = swipeType == SwipeType::LEFT ? leftArea_.value() : rightArea_.value();
  if (area.Get() == this) area.Reset();
}

CatSwipeControl* CatSwipeControl::Area(SwipeType type) {
  return (type == SwipeType::LEFT ? leftArea_.value() : rightArea_.value()).Get();
}

void CatSwipeControl::OnPointerDown(engine::PointerEventData& eventData) {
  DiagnosticDown(eventData);
  if (!isEnabled) return;
  const CatSwipeControl* other = otherSwipe.Get();
  const int otherHolder = other ? other->registeredPointerID : UnPressedID;
  // A finger that already holds the other side cannot hold this one as well. If pointer 1 holds
  // this side and pointer 2 lands on it, the holder stays 1.
  if (registeredPointerID == UnPressedID && eventData.pointerId != otherHolder) {
    registeredPointerID = eventData.pointerId;
  }
  if (swipeType == SwipeType::LEFT) {
    leftTouch = eventData;
    OnPointerLeftDown.Invoke();
  } else {
    rightTouch = eventData;
    OnPointerRightDown.Invoke();
  }
}

void CatSwipeControl::OnDrag(engine::PointerEventData& eventData) {
  DiagnosticMove(eventData);
  if (!isEnabled) return;
  // A second finger on a held side must not steer the cat the first one holds.
  if (eventData.pointerId != registeredPointerID) return;
  // Scales the movement by the canvas factor before listeners get it.
  const engine::Vector2 delta = eventData.delta * CanvasUtil::scaleFactor;
  (swipeType == SwipeType::LEFT ? OnPointerLeftMove.value() : OnPointerRightMove.value()).Invoke(delta);
}

void CatSwipeControl::OnPointerUp(engine::PointerEventData& eventData) {
  DiagnosticUp();
  // Lifting the holder frees the side, while lifting another finger during a hold changes nothing.
  // There is no isEnabled test here, so a finger lifted while input is switched off still releases
  // the side.
  if (eventData.pointerId == registeredPointerID) {
    registeredPointerID = UnPressedID;
  } else if (registeredPointerID != UnPressedID) {
    return;
  }
  if (swipeType == SwipeType::LEFT) {
    leftTouch.reset();
    OnPointerLeftUp.Invoke();
  } else {
    rightTouch.reset();
    OnPointerRightUp.Invoke();
  }
}

void CatSwipeControl::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  // Without the threshold, even the first small movement of a finger counts as a drag and reaches
  // OnDrag.
  eventData.useDragThreshold = false;
}

void CatSwipeControl::OnPointerEnter(engine::PointerEventData& /*eventData*/) {}

void CatSwipeControl::OnTutorialShow() {
  isEnabled = false;
}

void CatSwipeControl::OnTutorialHide() {
  isEnabled = true;
}

void CatSwipeControl::GetCatTransform(engine::Transform* eatPosition) {
  catTransform = engine::Ref<engine::Transform>(eatPosition);
  ForceOffsetSign();
}

void CatSwipeControl::ForceOffsetSign() {
  // Taking the absolute value first makes repeated calls harmless: 120 or -120 becomes -120 on the
  // left and 120 on the right.
  offsetXFromCat = swipeType == SwipeType::LEFT ? -std::fabs(offsetXFromCat) : std::fabs(offsetXFromCat);
}

void CatSwipeControl::OnGameStateChanged(StatesManager::GameState state) {
  StatesManager* machine = StatesManager::instance.Get();
  checkInteraction = machine && machine->IsInPreparationPhases();
  if (engine::RectTransform* rect = catInteractionRect.Get()) rect->gameObject()->SetActive(checkInteraction);
  // A touch begun in the previous state is no longer measured, so its later moves and release log
  // nothing.
  isInteracting = false;
  absSumDeltaMove = 0.0f;
  if (state == StatesManager::GameState::Home) {
    engine::StartRoutine(this,
                         PlaceAfterHomeDelay(engine::Ref<CatSwipeControl>(this), [this] { PlaceInteractionRect(); }));
  }
}

void CatSwipeControl::PlaceInteractionRect() {
  engine::Transform* cat = catTransform.Get();
  if (!cat) {
    GameSystem::Log("Cat transform is null", LogLevel::Error);
    return;
  }
  engine::RectTransform* rect = catInteractionRect.Get();
  engine::Camera* camera = engine::Camera::main();
  if (!rect || !camera) return;
  engine::Vector3 screen = camera->WorldToScreenPoint(cat->position());
  // The offset is in screen pixels, so it is added before the conversion to world space: a left
  // cat at screen x 300 with an offset of -120 gives 180.
  engine::Vector2 point{screen.x + offsetXFromCat, screen.y};
  engine::Vector3 world;
  if (engine::RectTransform::ScreenPointToWorldPointInRectangle(*rect, point, rect->eventCamera(), world)) {
    rect->SetPosition({world.x, world.y, 0.0f});
  }
}

bool CatSwipeControl::InsideInteractionRect(engine::Vector2 screenPosition) const {
  const engine::RectTransform* rect = catInteractionRect.Get();
  return rect && engine::RectTransform::RectangleContainsScreenPoint(*rect, screenPosition, rect->eventCamera());
}

void CatSwipeControl::DiagnosticDown(const engine::PointerEventData& eventData) {
  if (!checkInteraction) return;
  // Tested before the isEnabled check in OnPointerDown, so touches are tracked even while steering
  // is off.
  if (InsideInteractionRect(eventData.position)) touchCatOnDown = true;
  absSumDeltaMove = 0.0f;
  isInteracting = true;
  touchCatOnMove = false;
}

void CatSwipeControl::DiagnosticMove(const engine::PointerEventData& eventData) {
  if (!checkInteraction || !isInteracting) return;
  // Adds up the length of the path, not the net distance: 30 to the right and 30 back count as 60.
  absSumDeltaMove += eventData.delta.Length();
  if (!touchCatOnDown && !touchCatOnMove && InsideInteractionRect(eventData.position)) touchCatOnMove = true;
}

void CatSwipeControl::DiagnosticUp() {
  if (!checkInteraction || !isInteracting) return;
  // A touch that began on the cat is a tap below the required distance and a swipe from exactly
  // that distance on. One that only crossed the cat later must exceed the distance, or nothing is
  // logged.
  if (touchCatOnDown) {
    const char* line = absSumDeltaMove < ABS_DELTA_MOVE_REQUIRED
                           ? "Tap event. sum {0}, required {1} to Vuot event"
                           : "Vuot event, Touch vao nhan vat. Sum {0}, required {1} to Vuot event";
    GameSystem::Log(engine::Format(line, absSumDeltaMove, ABS_DELTA_MOVE_REQUIRED), level);
  } else if (touchCatOnMove && absSumDeltaMove > ABS_DELTA_MOVE_REQUIRED) {
    GameSystem::Log(engine::Format("Vuot event, vuot qua nhan vat. Sum {0}, required {1} to Vuot event",
                                   absSumDeltaMove, ABS_DELTA_MOVE_REQUIRED),
                    level);
  }
  absSumDeltaMove = 0.0f;
  isInteracting = false;
  touchCatOnDown = false;
  touchCatOnMove = false;
}
