/*
 * Moves a panel with the pointer and snaps it to an edge of the safe area. Awake puts the panel
 * into centre-based coordinates, which the rest of the code relies on. Dragging writes the
 * position directly; letting go calls UpdatePosition, which picks the edge, remembers the place
 * and starts MoveToPos. Show uses the same method, but starts from the remembered place and jumps
 * there at once.
 */
#include "ui/layout/DragUI.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void DragUI::Awake() {
  engine::RectTransform* own = gameObject()->GetTransform<engine::RectTransform>();
  popupTransform = engine::Ref<engine::RectTransform>(own);
  canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
  if (!own) return;
  // Size and position are read before the anchors change, because both depend on the anchors.
  const engine::Vector2 size = own->rect().size();
  const engine::Vector2 anchored = own->anchoredPosition();
  halfSize = size * 0.5f;
  const float length = anchored.Length();
  // Keeps just the direction: (300, 400) has length 500 and gives (0.6, 0.8). A panel at the exact
  // centre gets the right-hand side. UpdatePosition later replaces this with fractions of the safe
  // area.
  normalizedPosition = length > 0.0f ? anchored / length : engine::Vector2{0.5f, 0.0f};
  // Anchored at the centre of the container, pivot at its own centre: positions below are
  // offsets from the container's centre.
  own->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  own->SetPivot({0.5f, 0.5f});
  // With both anchors at one point, the size delta is the size itself.
  own->SetSizeDelta(size);
  own->SetAnchoredPosition(anchored);
}

void DragUI::Show() {
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->blocksRaycasts = true;
    group->SetAlpha(1.0f);
  }
  UpdatePosition(true);
}

// The object stays active; it is made transparent and lets pointer input through.
void DragUI::Hide() {
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->blocksRaycasts = false;
    group->SetAlpha(0.0f);
  }
  isPopupBeingDragged = false;
}

// Letting go after a drag doesn't count as a click, provided the click arrives before OnEndDrag
// resets the flag.
void DragUI::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (!isPopupBeingDragged) onClick.Invoke();
}

void DragUI::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
  isPopupBeingDragged = true;
  // A snap still running would pull the panel away from the pointer.
  engine::StopRoutine(moveToPosCoroutine);
  moveToPosCoroutine = {};
}

void DragUI::OnDrag(engine::PointerEventData& eventData) {
  engine::RectTransform* area = container.Get();
  engine::RectTransform* panel = popupTransform.Get();
  if (!area || !panel) return;
  engine::Vector2 local;
  if (engine::RectTransform::ScreenPointToLocalPointInRectangle(*area, eventData.position, eventData.pressEventCamera,
                                                                local)) {
    panel->SetAnchoredPosition(local);
  }
}

void DragUI::OnEndDrag(engine::PointerEventData& /*eventData*/) {
  isPopupBeingDragged = false;
  UpdatePosition(false);
}

void DragUI::UpdatePosition(bool immediately) {
  engine::RectTransform* area = container.Get();
  engine::RectTransform* panel = popupTransform.Get();
  const float screenW = static_cast<float>(engine::Screen::width());
  const float screenH = static_cast<float>(engine::Screen::height());
  if (!area || !panel || screenW <= 0.0f || screenH <= 0.0f) return;
  const float cw = area->rect().width, ch = area->rect().height;
  const engine::Rect safe = engine::Screen::safeArea();
  // Converts the safe area from pixels to container units: x = 100 on a 2000-pixel screen is 50 in
  // a container 1000 wide.
  const float sx = cw * safe.x / screenW, sy = ch * safe.y / screenH;
  const float sw = cw * safe.width / screenW, sh = ch * safe.height / screenH;
  if (sw <= 0.0f || sh <= 0.0f) return;

  // The panel's centre from the safe area's lower-left corner.
  float x, y;
  if (immediately) {
    x = cw / 2.0f + sw * normalizedPosition.x;
    y = ch / 2.0f + sh * normalizedPosition.y;
  } else {
    const engine::Vector2 a = panel->anchoredPosition();
    x = cw / 2.0f + a.x - sx;
    y = ch / 2.0f + a.y - sy;
  }
  // To the nearest edge; a tie goes to the bottom or top, the exact middle to the right or top.
  const auto clampTo = [](float v, float lo, float hi) { return hi < lo ? (lo + hi) / 2.0f : std::clamp(v, lo, hi); };
  // In a 1000 x 2000 area with half size 100, the point (300, 900) is 300 from the left and 900
  // from the bottom, so it goes to (100, 900).
  if (std::min(x, sw - x) < std::min(y, sh - y)) {
    x = x < sw - x ? halfSize.x : sw - halfSize.x;
    y = clampTo(y, halfSize.y, sh - halfSize.y);
  } else {
    y = y < sh - y ? halfSize.y : sh - halfSize.y;
    x = clampTo(x, halfSize.x, sw - halfSize.x);
  }
  // Inverse of the immediate branch above, so Show finds the same spot again. It is stored before
  // the animation, so an interrupted snap still remembers its goal.
  normalizedPosition = {(x - cw / 2.0f) / sw, (y - ch / 2.0f) / sh};
  engine::StopRoutine(moveToPosCoroutine);
  moveToPosCoroutine = {};

  const engine::Vector2 target{sx + x - cw / 2.0f, sy + y - ch / 2.0f};
  // Without an active component to run the routine, the panel is placed directly.
  if (immediately || !isActiveAndEnabled()) {
    panel->SetAnchoredPosition(target);
    return;
  }
  moveToPosCoroutine = engine::StartRoutine(this, MoveToPos(target));
}

// Moves in a straight line at even speed. At 60 frames per second t grows by 4 / 60 a frame and
// reaches 1 after 15 frames.
engine::Routine DragUI::MoveToPos(engine::Vector2 target) {
  engine::RectTransform* panel = popupTransform.Get();
  if (!panel) co_return;
  const engine::Vector2 from = panel->anchoredPosition();
  // Real time, so the snap ends the same while the game is paused or slowed.
  float t = 0.0f;
  while (t < 1.0f) {
    co_await engine::NextFrame();
    t += engine::Time::unscaledDeltaTime() * snapSpeed;
    // Frames that sum to the quarter second in floating point end it, not one frame later.
    if (t > 1.0f - 1e-4f) t = 1.0f;
    // The panel may have been destroyed during the wait, so it is fetched again after every frame.
    panel = popupTransform.Get();
    if (!panel) co_return;
    panel->SetAnchoredPosition({from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t});
  }
}
