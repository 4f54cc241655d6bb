#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Places the active children of its element (those not ignoring layout). Children are placed
// from the parent's top-left corner. Switching the component off leaves the children where
// they are.
class LayoutGroup : public Component, public ILayoutElement {
 public:
  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  RectOffset padding() const { return padding_; }
  void SetPadding(RectOffset p) {
    padding_ = p;
    SetDirty();
  }
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a) {
    childAlignment_ = a;
    SetDirty();
  }

  float minSize(int axis) const override;
  float preferredSize(int axis) const override;
  float flexibleSize(int axis) const override;

  // Runs the layout again before the next draw.
  void SetDirty();
  // Places the children now.
  virtual void SetLayout() = 0;
  RectTransform* rectTransform() const;
  // The children this group places, in order.
  std::vector<RectTransform*> LayoutChildren() const;
  // Changes when children are added, removed, re-ordered, shown or hidden.
  std::uint64_t ChildrenSignature() const;
  std::uint64_t lastSignature = 0;

 protected:
  struct Sizes {
    float min = 0, preferred = 0, flexible = 0;
  };
  virtual Sizes Calculate(int axis) const = 0;
  // pos is measured from the parent's left edge (axis 0) or top edge (axis 1).
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float Alignment(int axis) const;

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

// Lines children up in a row or a column with spacing.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  float spacing() const { return spacing_; }
  void SetSpacing(float s) {
    spacing_ = s;
    SetDirty();
  }
  // Whether the group sets its children's sizes (else it only moves them).
  bool childControlWidth = false;
  bool childControlHeight = false;
  // Whether children share the extra space.
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool reverseArrangement = false;
  void SetChildControl(bool width, bool height) {
    childControlWidth = width;
    childControlHeight = height;
    SetDirty();
  }
  void SetChildForceExpand(bool width, bool height) {
    childForceExpandWidth = width;
    childForceExpandHeight = height;
    SetDirty();
  }

  void SetLayout() override;

 protected:
  Sizes Calculate(int axis) const override;

 private:
  Sizes ChildSizes(RectTransform& child, int axis) const;
  void LayoutAxis(int axis);
  bool vertical_;
  float spacing_ = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Lays children out in cells of one size, row by row or column by column.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 v) {
    cellSize_ = v;
    SetDirty();
  }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 v) {
    spacing_ = v;
    SetDirty();
  }
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout() override;

 protected:
  Sizes Calculate(int axis) const override;

 private:
  void CellCounts(int childCount, int& columns, int& rows) const;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
};

// Sizes its own element to what its content asks for (min or preferred size), per axis.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnEnable() override { SetDirty(); }
  void OnDestroy() override;

  FitMode horizontalFit() const { return horizontalFit_; }
  FitMode verticalFit() const { return verticalFit_; }
  void SetHorizontalFit(FitMode m) {
    horizontalFit_ = m;
    SetDirty();
  }
  void SetVerticalFit(FitMode m) {
    verticalFit_ = m;
    SetDirty();
  }

  void SetDirty();
  void Fit();

 private:
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
