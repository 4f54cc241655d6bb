/*
 * Moves a content rect inside a masked viewport by dragging, inertia and elastic pull-back.
 * OnBeginDrag records where pointer and content start, and OnDrag places the content relative to
 * that. LateUpdate measures the speed of the drag and, after release, lets the content coast or
 * springs it back. CalculateOffset is the limit test they share: it returns the shift that would
 * bring the content back to its bounds. NotifyIfMoved raises onValueChanged when the anchored
 * position differs from the last one reported.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"

namespace engine {
namespace {

// Turns a pull past the edge into a smaller one that never reaches viewSize. In a view of 200, a
// pull of 100 gives (1 - 1/1.275) x 200, about 43. The sign follows the pull.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // True when the step reached or passed the target from either side; it then lands exactly there
  // with no speed left, so the spring cannot swing past.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0.0f;
  }
  return out;
}

float Axis(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void SetAxis(Vector2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}

}  // namespace

void ScrollRect::Awake() {
  if (!viewport_) SetViewport(nullptr);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return gameObject()->GetTransform<RectTransform>();
}

// Null makes this element its own viewport, which is how Awake uses it. The mask is added once, to
// whichever rect ends up as the view.
void ScrollRect::SetViewport(RectTransform* v) {
  viewport_ = v;
  RectTransform* view = viewport();
  if (view && !view->gameObject()->GetComponent<RectMask2D>()) view->gameObject()->AddComponent<RectMask2D>();
}

void ScrollRect::SetContent(RectTransform* content) {
  content_ = content;
  // The previous position belonged to the old content; using it would read the swap as a sudden
  // fast move.
  hasPrev_ = false;
}

Rect ScrollRect::viewBounds() const {
  RectTransform* v = viewport();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v) return {};
  // The matrices below read the transform, which does not match the anchors until the content has
  // been placed.
  c->EnsurePlaced();
  Affine2 m = Affine2::World(*v).Inverse() * Affine2::World(*c);
  return m.MapRect(c->rect());
}

// Tests the content as if it had already moved by delta. For a view from -200 to 0 and content
// from -400 to 0, a delta of -30 puts the top at -30, so the offset is +30. Axes that cannot
// scroll, and unrestricted movement, give 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted || !content_) return offset;
  Rect view = viewBounds();
  Rect content = contentBounds();
  Vector2 pivot = content_->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    float cMin = axis == 0 ? content.x : content.y;
    float cMax = axis == 0 ? content.xMax() : content.yMax();
    float vMin = axis == 0 ? view.x : view.y;
    float vMax = axis == 0 ? view.xMax() : view.yMax();
    // Content smaller than the view counts as view-sized around its pivot.
    float excess = (vMax - vMin) - (cMax - cMin);
    // With a view of 200, content of 120 and a pivot at the top, all 80 spare units go below, so
    // short content rests against the top.
    if (excess > 0) {
      cMin -= excess * Axis(pivot, axis);
      cMax += excess * (1.0f - Axis(pivot, axis));
    }
    cMin += Axis(delta, axis);
    cMax += Axis(delta, axis);
    float o = 0;
    if (axis == 0) {
      if (cMin > vMin) {
        o = vMin - cMin;
      } else if (cMax < vMax) {
        o = vMax - cMax;
      }
    } else {
      if (cMax < vMax) {
        o = vMax - cMax;
      } else if (cMin > vMin) {
        o = vMin - cMin;
      }
    }
    SetAxis(offset, axis, o);
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) c->SetAnchoredPosition(position);
  NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
  RectTransform* c = content_.Get();
  if (!c) return;
  Vector2 p = c->anchoredPosition();
  if (p == lastNotified_) return;
  // Stored before the event, so a listener that moves the content again does not get the same
  // position reported twice.
  lastNotified_ = p;
  onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() const {
  Rect view = viewBounds(), content = contentBounds();
  // Content that fits has no range to divide by, so the result is just one end or the other.
  if (content.width <= view.width) return view.x > content.x ? 1.0f : 0.0f;
  return (view.x - content.x) / (content.width - view.width);
}

float ScrollRect::verticalNormalizedPosition() const {
  Rect view = viewBounds(), content = contentBounds();
  if (content.height <= view.height) return view.y > content.y ? 1.0f : 0.0f;
  return (view.y - content.y) / (content.height - view.height);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Rect view = viewBounds(), content = contentBounds();
  float hidden = axis == 0 ? content.width - view.width : content.height - view.height;
  float cMin = axis == 0 ? content.x : content.y;
  float vMin = axis == 0 ? view.x : view.y;
  // Value 0 aligns the lower edges and 1 the upper ones. For a view from -200 to 0 and content 500
  // high, 300 is hidden, so value 1 puts the content's bottom at -500 and its top at 0.
  float target = vMin - value * hidden;
  Vector2 pos = c->anchoredPosition();
  float moved = target - cMin;
  if (std::fabs(moved) < 0.001f) return;
  SetAxis(pos, axis, Axis(pos, axis) + moved);
  c->SetAnchoredPosition(pos);
  // The drag in flight must not snap the content back.
  if (dragging_) SetAxis(contentStartPosition_, axis, Axis(contentStartPosition_, axis) + moved);
  SetAxis(velocity_, axis, 0);
  NotifyIfMoved();
}

bool ScrollRect::LocalPoint(const PointerEventData& e, Vector2& local) const {
  RectTransform* v = viewport();
  return v && RectTransform::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera, local);
}

// Pressing on coasting content stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_) return;
  if (!LocalPoint(e, pointerStartLocal_)) return;
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content_) return;
  Vector2 local;
  if (!LocalPoint(e, local)) return;
  // Worked out from the start of the drag, not from the last event, so the rubber resistance does
  // not build up from one event to the next.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  // First pulls the content fully back to the edge; elastic movement then gives back the reduced
  // part of the overshoot.
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect view = viewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.Get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  Vector2 position = c->anchoredPosition();
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
    for (int axis = 0; axis < 2; ++axis) {
      float v = Axis(velocity_, axis);
      float p = Axis(position, axis);
      if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
        p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // Scaling by a power of dt makes the slowdown independent of frame rate: at a rate of
        // 0.25, one step of a second and two of half a second both leave a quarter of the speed.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
      SetAxis(velocity_, axis, v);
      SetAxis(position, axis, p);
    }
    // The new position is not applied yet, so the move itself is passed as the delta to test.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    Vector2 now = c->anchoredPosition();
    Vector2 fresh = (now - prevPosition_) / dt;
    // Blends towards the latest speed instead of taking it whole, so one uneven frame does not
    // decide the throw; at dt 0.02 it goes a fifth of the way.
    velocity_ = mathf::Lerp(velocity_, fresh, dt * 10.0f);
  }
  prevPosition_ = c->anchoredPosition();
  hasPrev_ = true;
  // Reports moves made directly on the content, such as the list's SetScrollPosition.
  NotifyIfMoved();
}

}  // namespace engine
