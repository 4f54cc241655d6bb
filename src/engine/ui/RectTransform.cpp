/*
 * Computes a rect from anchors, pivot, anchored position and size delta, and writes the outcome as
 * a local position. Sizes are derived from the parent's rect on each request, up the chain, and
 * not stored. Setters that can affect the size must keep one order: Sync takes in outside moves,
 * the old size is noted, fields change, then Changed writes the position, re-places children if
 * the size differs and queues layout. Screen helpers convert points through a camera, or use
 * screen coordinates as world coordinates when there is none.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiDraw.h"

namespace engine {
namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

}  // namespace

// A parent without a RectTransform counts as an empty rect, so the element's size is then just its
// size delta.
Rect RectTransform::ParentRect() const {
  Transform* up = parent();
  if (auto* p = dynamic_cast<RectTransform*>(up)) return p->rect();
  return {};
}

// Finds the point in the parent's space that the anchored position is measured from; the pivot
// picks the spot between the two anchors. In a parent 200 wide with a centred pivot, pr.x is -100,
// so anchors at 1 give 100.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
  Vector2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

// Detects that the local position was set directly since Apply last wrote it, and turns the move
// into an anchored position. With a reference of 100 and a written position of 110, a move to 130
// gives 30. It uses the reference stored at that write, so it must run before anchors or pivot
// change.
void RectTransform::Sync() const {
  Vector3 lp = localPosition();
  if (lp.x != writtenLocal_.x || lp.y != writtenLocal_.y) {
    anchoredPosition_ = Vector2{lp.x, lp.y} - writtenReference_;
    writtenLocal_ = {lp.x, lp.y};
  }
}

void RectTransform::Apply() {
  placed_ = true;
  Vector2 ref = AnchorReference(ParentRect());
  Vector2 lp = ref + anchoredPosition_;
  writtenReference_ = ref;
  writtenLocal_ = lp;
  SetLocalPosition({lp.x, lp.y, localPosition().z});
}

void RectTransform::Changed(Vector2 oldSize) {
  Apply();
  if (rect().size() != oldSize) PlaceChildren();
  MarkLayoutDirty();
}

void RectTransform::PlaceChildren() {
  GameObject* g = gameObject();
  if (!g) return;
  // Children hang from this rect: they keep their anchored offsets as it resizes.
  for (auto& child : g->children()) {
    if (auto* rt = child->GetTransform<RectTransform>()) rt->ParentResized();
  }
}

// Sync comes first because Apply would overwrite a direct move. Only a child with separated
// anchors changes size with its parent, so the walk goes deeper, and layout is queued, for those
// alone.
void RectTransform::ParentResized() {
  Sync();
  Apply();
  if (anchorMin_.x != anchorMax_.x || anchorMin_.y != anchorMax_.y) {
    PlaceChildren();
    if (layoutGroup_ || fitter_) MarkLayoutDirty();
  }
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
  SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  Vector2 old = rect().size();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed(old);
}

void RectTransform::SetPivot(Vector2 v) {
  Sync();
  Vector2 old = rect().size();
  pivot_ = v;
  Changed(old);
  // The rect moved about its new pivot even at the same size: the children hang from its edges.
  if (rect().size() == old) PlaceChildren();
}

// A move changes no size, and children follow through the transform, so they are not re-placed and
// no layout is queued.
void RectTransform::SetAnchoredPosition(Vector2 v) {
  Sync();
  anchoredPosition_ = v;
  Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Sync();
  Vector2 old = rect().size();
  sizeDelta_ = v;
  Changed(old);
}

// Moves the lower left corner and keeps the upper right one. With pivot 0.5, size delta 40 and
// position 10, going from -10 to 0 gives size delta 30 and position 15, so the maximum offset
// stays at 30.
void RectTransform::SetOffsetMin(Vector2 v) {
  Sync();
  Vector2 old = rect().size();
  Vector2 shift = v - offsetMin();
  sizeDelta_ -= shift;
  anchoredPosition_ += Vector2::Scale(shift, Vector2{1, 1} - pivot_);
  Changed(old);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Sync();
  Vector2 old = rect().size();
  Vector2 shift = v - offsetMax();
  sizeDelta_ += shift;
  anchoredPosition_ += Vector2::Scale(shift, pivot_);
  Changed(old);
}

// Insets are distances inward from the parent's edges. Left 10 and right 30 with pivot 0.5 give
// size delta -40 and position -10, which makes the offsets 10 and -30.
void RectTransform::StretchToParent(Vector2 insetMin, Vector2 insetMax) {
  Sync();
  Vector2 old = rect().size();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = -(insetMin + insetMax);
  anchoredPosition_ = Vector2::Scale(insetMin, Vector2{1, 1} - pivot_) - Vector2::Scale(insetMax, pivot_);
  Changed(old);
}

// The pivot is the local origin, so the corner lies at minus pivot times size. A parent 200 wide,
// anchors 0 and 1 and a size delta of -40 give width 160 and, with pivot 0.5, x = -80.
Rect RectTransform::rect() const {
  Rect pr = ParentRect();
  float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

// Solves the formula in rect() for the size delta: a size of 120 in a parent 200 wide with anchors
// 0.25 and 0.75 needs 120 - 100 = 20.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Sync();
  Vector2 old = rect().size();
  Rect pr = ParentRect();
  if (axis == Axis::Horizontal) {
    sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  } else {
    sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  }
  Changed(old);
}

void RectTransform::SetSize(Vector2 size) {
  Sync();
  Vector2 old = rect().size();
  Rect pr = ParentRect();
  sizeDelta_ = {size.x - pr.width * (anchorMax_.x - anchorMin_.x), size.y - pr.height * (anchorMax_.y - anchorMin_.y)};
  Changed(old);
}

// Collapses the anchors on one axis onto the given edge and leaves the other axis alone. Top is
// the maximum because y grows upwards: inset 10, size 40 and pivot 0.5 put the pivot 30 below the
// top edge.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  Sync();
  Vector2 old = rect().size();
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool fromMax = edge == Edge::Right || edge == Edge::Top;
  float anchor = fromMax ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    anchoredPosition_.x = fromMax ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    anchoredPosition_.y = fromMax ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Changed(old);
}

// The order is lower left, upper left, upper right, lower right.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

// Gives the upright box around the four corners, so a rotated element reports a larger area than
// its own.
Rect RectTransform::worldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Takes n as a fraction of the rect: 0,0 is the lower left corner and 1,1 the upper right. Values
// outside that range give points outside the rect.
Vector3 RectTransform::WorldPointAt(Vector2 n) const {
  Rect r = rect();
  return TransformPoint(Vector3{r.x + r.width * n.x, r.y + r.height * n.y, 0});
}

// Returns the nearest canvas, starting with this element itself, and passes over ancestors that
// have no RectTransform.
Canvas* RectTransform::canvas() const {
  for (const GameObject* g = gameObject(); g; g = g->parent()) {
    auto* rt = g->GetTransform<RectTransform>();
    if (rt && rt->canvas_) return rt->canvas_;
  }
  return nullptr;
}

Camera* RectTransform::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->eventCamera() : nullptr;
}

bool RectTransform::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* camera, Vector3& worldPoint) {
  if (camera) {
    worldPoint = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    // Depth comes from the rect, not from the camera's conversion.
    worldPoint.z = rect.position().z;
  } else {
    worldPoint = {screenPoint.x, screenPoint.y, rect.position().z};
  }
  return true;
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* camera, Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Affine2 inv = Affine2::World(rect).Inverse();
  // An inverse with no linear part is taken to mean a transform that cannot be undone, such as
  // zero scale. localPoint is then left unwritten.
  if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return false;
  localPoint = inv.Apply(world.xy());
  return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return world.xy();
  return camera->WorldToScreenPoint(world).xy();
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const {
  return ScreenPointToLocalPointInRectangle(*this, screenPoint, eventCamera(), localPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  return RectangleContainsScreenPoint(*this, screenPoint, eventCamera());
}

void RectTransform::MarkLayoutDirty() {
  if (!gameObject()) return;
  LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// If the local position is unchanged, the anchored position is kept and Apply moves the element to
// fit the new parent. Sync would not do here, because it measures from the old parent's reference.
void RectTransform::OnTransformParentChanged() {
  Vector3 lp = localPosition();
  if (lp.x != writtenLocal_.x || lp.y != writtenLocal_.y) {
    // Re-parented keeping its world position: the new local position is the truth.
    writtenReference_ = AnchorReference(ParentRect());
    writtenLocal_ = {lp.x, lp.y};
    anchoredPosition_ = writtenLocal_ - writtenReference_;
  }
  Apply();
  PlaceChildren();
  MarkLayoutDirty();
}

}  // namespace engine
