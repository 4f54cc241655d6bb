/*
 * Declares a control that adds a numeric range and drag input to the pointer states and tint of
 * Selectable. Its public setters store their input and then lead to a private Set or
 * UpdateVisuals, which keep the value in range and the two rects in step with it. Either rect may
 * be left unset.
 */
#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between min and max set by dragging along its fill area; the fill rect grows with the
// value and the handle rides its end.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  void OnEnable() override;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);
  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  // Still clamps the value and moves the fill and handle; only the event is held back.
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  // Takes a fraction of the way from minimum to maximum: 0.25 between 0 and 8 sets 2.
  void SetNormalizedValue(float v);
  Event<float> onValueChanged;

  // A plain field, so writing it moves nothing; the rects follow at the next UpdateVisuals.
  Direction direction = Direction::LeftToRight;
  RectTransform* fillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* r);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
};

}  // namespace engine
