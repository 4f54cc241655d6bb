#pragma once

#include "engine/Math.h"
#include "engine/Transform.h"

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class LayoutGroup;
class ContentSizeFitter;

// The placement of a UI element: a rectangle in its parent's rectangle. Anchors are fractions of
// the parent rect; the pivot is a fraction of this rect; anchoredPosition is the pivot's offset
// from the anchor point; sizeDelta is how much bigger the rect is than the anchors' span.
// Create with GameObject::CreateWith<RectTransform>(name, parent).
class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
  void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition().x, y}); }
  void SetSizeDelta(Vector2 v);
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Stretches to the parent with these insets (left/bottom and right/top).
  void StretchToParent(Vector2 insetMin = {}, Vector2 insetMax = {});

  // The rect in local space (its origin is the pivot).
  Rect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Sets the size along one axis, whatever the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetSize(Vector2 size);
  // Places the rect at inset from one edge of the parent, with this size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  void GetLocalCorners(Vector3 out[4]) const;
  // Bounding box of the world corners.
  Rect worldRect() const;
  // The world position of a point given as a fraction of the rect (0.5, 0.5 is its centre).
  Vector3 WorldPointAt(Vector2 normalized) const;

  // The canvas this element is drawn by (null outside any canvas).
  Canvas* canvas() const;
  // The camera that sees this element: its canvas's camera, null for screen-space overlay.
  Camera* eventCamera() const;
  // Screen pixels to this rect's local space through camera (null: screen space). False when
  // the mapping is degenerate.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector3& worldPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  // The same through this element's own canvas camera.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  // Tells the layout controllers that depend on this element to rebuild before the next draw.
  void MarkLayoutDirty();

  void OnTransformParentChanged() override;

  // Brings the transform's local position in line with the anchors (the draw pass calls it for
  // elements never placed since they were created).
  void EnsurePlaced() {
    if (!placed_) Apply();
  }

  // UI parts register themselves with their element so drawing and raycasts find them fast.
  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  RectMask2D* mask_ = nullptr;
  Canvas* canvas_ = nullptr;
  LayoutGroup* layoutGroup_ = nullptr;
  ContentSizeFitter* fitter_ = nullptr;

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference(const Rect& parentRect) const;
  // Adopts a position set through the plain Transform interface.
  void Sync() const;
  // Writes the local position from the anchors and re-places the children if the size changed.
  void Apply();
  void Changed(Vector2 oldSize);
  void PlaceChildren();
  void ParentResized();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 writtenLocal_{0, 0};
  Vector2 writtenReference_{0, 0};
  bool placed_ = false;
};

}  // namespace engine
