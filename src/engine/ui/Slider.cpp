/*
 * Keeps a number inside a range and shows it by moving the anchors of a fill rect and a handle.
 * Pointer presses and drags are turned into a fraction of the track, then into a value, and end in
 * Set, as the value and range setters do. Set clamps, refreshes the anchors and raises the event
 * only when the stored value changed.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // The limits may come in either order, as with a minimum of 10 and a maximum of 0, so they are
  // sorted before clamping.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = mathf::Clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  if (v == value_) {
    // An unchanged value can still need a new place: 5 moves from 0.5 to 0.25 when the maximum
    // goes from 10 to 20.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // Equal limits leave no range to divide by.
  if (minValue_ == maxValue_) return 0.0f;
  return mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float v) {
  SetValue(mathf::Lerp(minValue_, maxValue_, v));
}

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  // Only the anchors along the slide axis change. At n = 0.25 from right to left, the fill spans
  // 0.75 to 1 and the handle sits at 0.75.
  auto place = [&](RectTransform& rt, bool fill) {
    Vector2 mn = rt.anchorMin(), mx = rt.anchorMax();
    float* lo = axis == 0 ? &mn.x : &mn.y;
    float* hi = axis == 0 ? &mx.x : &mx.y;
    if (fill) {
      *lo = reverse ? 1.0f - n : 0.0f;
      *hi = reverse ? 1.0f : n;
    } else {
      *lo = *hi = reverse ? 1.0f - n : n;
    }
    rt.SetAnchors(mn, mx);
  };
  if (RectTransform* f = fillRect_.Get()) place(*f, true);
  if (RectTransform* h = handleRect_.Get()) place(*h, false);
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The track is the fill rect's parent (or the handle's, or the slider itself).
  RectTransform* track = nullptr;
  if (RectTransform* f = fillRect_.Get()) track = dynamic_cast<RectTransform*>(f->parent());
  if (!track) {
    if (RectTransform* h = handleRect_.Get()) track = dynamic_cast<RectTransform*>(h->parent());
  }
  if (!track) track = gameObject()->GetTransform<RectTransform>();
  if (!track) return;
  Vector2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(*track, e.position, e.pressEventCamera, local)) return;
  Rect r = track->rect();
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  // The rect's origin need not be zero: local x 20 in a track starting at -50 and 200 wide gives
  // 70 / 200 = 0.35, or 0.65 once reversed. A track with no length gives 0 before reversal.
  float t =
      axis == 0 ? (r.width > 0 ? (local.x - r.x) / r.width : 0.0f) : (r.height > 0 ? (local.y - r.y) / r.height : 0.0f);
  t = mathf::Clamp01(t);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base counts the press even when the slider is not interactable, so the later release has a
  // press to match.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
  // A slider moves from the first pixel.
  e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

}  // namespace engine
