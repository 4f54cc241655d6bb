#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class RectTransform;

// Moves a content rect inside a viewport by dragging, per axis, with inertia and an elastic or
// clamped edge. Normalized positions run 0..1: x from the left, y from the bottom (1 = top).
// The viewport clips what it shows (a RectMask2D is added to it).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* content);
  // The viewport is this element unless set.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* viewport);

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  // Fraction of the velocity kept after one second.
  float decelerationRate = 0.135f;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
  // Raised with the normalized position whenever the content moved.
  Event<Vector2> onValueChanged;

  // The content's and the viewport's rects in the viewport's local space.
  Rect contentBounds() const;
  Rect viewBounds() const;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 private:
  void SetNormalizedAxis(float value, int axis);
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void NotifyIfMoved();
  bool LocalPoint(const PointerEventData& e, Vector2& local) const;

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  Vector2 lastNotified_{-1e9f, -1e9f};
};

}  // namespace engine
