#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

// A draggable panel that snaps to the nearest edge of the safe area when let go, and comes back
// to its remembered place (as fractions of the safe area) when shown.
class DragUI : public engine::Component,
               public engine::IPointerClickHandler,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
 public:
  // Snapping takes 1 / snapSpeed seconds of real time.
  static constexpr float snapSpeed = 4.0f;

  // The rect the panel moves in; the panel is anchored at its centre.
  engine::Ref<engine::RectTransform> container;
  engine::Ref<engine::RectTransform> popupTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  bool isPopupBeingDragged = false;
  engine::Vector2 normalizedPosition{0.5f, 0.0f};
  engine::RoutineHandle moveToPosCoroutine;
  engine::Vector2 halfSize;
  engine::Event<> onClick;

  void Show();
  void Hide();
  void UpdatePosition(bool immediately);

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  bool WantsUpdate() const override { return false; }
  void Awake() override;

 private:
  engine::Routine MoveToPos(engine::Vector2 target);
};
