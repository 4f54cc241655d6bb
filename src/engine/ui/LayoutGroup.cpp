/*
 * Works out how much room a row, column or grid of UI children wants, places the children, and
 * sizes elements to their own content. Setters and enabling just queue a controller with
 * LayoutRebuilder, which later calls SetLayout or Fit. Size queries run Calculate afresh on each
 * request, so a parent group or a fitter gets current values. The back pointers put on the
 * RectTransform in Awake let a changed rect find the controllers to queue. Width is settled before
 * height, because a height may depend on it.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Awake() {
  if (auto* rt = rectTransform()) rt->layoutGroup_ = this;
}

void LayoutGroup::OnEnable() {
  // Taken before the group is registered, so later comparisons start from the children as they are
  // now.
  lastSignature = ChildrenSignature();
  Engine::Current().Get<LayoutRebuilder>().AddGroup(this);
  SetDirty();
}

void LayoutGroup::OnDisable() {
  // The rebuilder keeps a plain pointer to the group, so it must be taken out here. With no
  // current engine there is no list to leave.
  if (Engine* e = Engine::TryCurrent()) e->Get<LayoutRebuilder>().RemoveGroup(this);
  // The parent's layout may depend on this group's sizes.
  if (auto* rt = rectTransform()) rt->MarkLayoutDirty();
}

void LayoutGroup::OnDestroy() {
  // Cleared only if it still names this group, since another group on the same object may have
  // taken the slot in its own Awake.
  if (auto* rt = rectTransform(); rt && rt->layoutGroup_ == this) rt->layoutGroup_ = nullptr;
}

RectTransform* LayoutGroup::rectTransform() const {
  return gameObject()->GetTransform<RectTransform>();
}

void LayoutGroup::SetDirty() {
  if (Engine* e = Engine::TryCurrent()) e->Get<LayoutRebuilder>().Mark(this);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto& child : gameObject()->children()) {
    if (!child->activeSelf() || child->IsDestroying()) continue;
    auto* rt = child->GetTransform<RectTransform>();
    if (!rt || LayoutUtility::IgnoresLayout(*rt)) continue;
    out.push_back(rt);
  }
  return out;
}

// Folds child addresses and active flags into one hash, so no list has to be stored. The flag goes
// into the lowest address bit, which alignment leaves at zero, and the multiply after each child
// makes the order count. Whether a child ignores layout is not part of it; LayoutElement marks the
// rect itself when that changes.
std::uint64_t LayoutGroup::ChildrenSignature() const {
  std::uint64_t h = 1469598103934665603ull;
  for (auto& child : gameObject()->children()) {
    auto v = reinterpret_cast<std::uintptr_t>(child.get()) ^ (child->activeSelf() ? 1u : 0u);
    h = (h ^ v) * 1099511628211ull;
  }
  return h;
}

float LayoutGroup::minSize(int axis) const {
  return Calculate(axis).min;
}
float LayoutGroup::preferredSize(int axis) const {
  return Calculate(axis).preferred;
}
float LayoutGroup::flexibleSize(int axis) const {
  return Calculate(axis).flexible;
}

// Pins the child's anchors on this axis to the left or top edge, replacing any stretch there.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// Turns the nine anchors, listed row by row, into 0, 0.5 or 1 per axis. LowerCenter is 7: 7 % 3 =
// 1 gives 0.5 across, and 7 / 3 = 2 gives 1 down.
float LayoutGroup::Alignment(int axis) const {
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// The required size leaves padding out. Width 200, padding 10 on both sides and 100 required leave
// a surplus of 80, so centred content starts at 10 + 40 = 50. Content that is too big makes the
// surplus negative and, when centred, sticks out on both sides.
float LayoutGroup::StartOffset(int axis, float required) const {
  RectTransform* rt = rectTransform();
  float size = axis == 0 ? rt->rect().width : rt->rect().height;
  float available = size - (axis == 0 ? padding_.horizontal() : padding_.vertical());
  float surplus = available - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * Alignment(axis);
}

// A child whose size is not controlled reports its present size as both minimum and preferred, so
// it is not squeezed. Force expand raises the flexible share to at least 1 and leaves a larger one
// alone.
LayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  Sizes s;
  if (control) {
    s.min = LayoutUtility::GetMinSize(child, axis);
    s.preferred = LayoutUtility::GetPreferredSize(child, axis);
    s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
  } else {
    Rect r = child.rect();
    s.min = s.preferred = axis == 0 ? r.width : r.height;
    s.flexible = 0;
  }
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

LayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Calculate(int axis) const {
  auto children = LayoutChildren();
  bool along = (axis == 1) == vertical_;
  float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
  Sizes total{pad, pad, 0};
  for (size_t i = 0; i < children.size(); ++i) {
    Sizes c = ChildSizes(*children[i], axis);
    if (along) {
      float gap = i > 0 ? spacing_ : 0.0f;
      total.min += c.min + gap;
      total.preferred += std::max(c.min, c.preferred) + gap;
      total.flexible += c.flexible;
    } else {
      // Across the line the largest child decides instead of the sum, and padding is added per
      // child because the total already starts at the padding.
      total.min = std::max(total.min, c.min + pad);
      total.preferred = std::max(total.preferred, std::max(c.min, c.preferred) + pad);
      total.flexible = std::max(total.flexible, c.flexible);
    }
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  // The order matters: a flexible grid child works out its height from its current width, so
  // widths must be set before heights are asked for.
  LayoutAxis(0);
  LayoutAxis(1);
}

void HorizontalOrVerticalLayoutGroup::LayoutAxis(int axis) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  auto children = LayoutChildren();
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float size = axis == 0 ? rt->rect().width : rt->rect().height;
  float inner = size - (axis == 0 ? padding_.horizontal() : padding_.vertical());
  bool along = (axis == 1) == vertical_;
  if (!along) {
    for (RectTransform* child : children) {
      Sizes c = ChildSizes(*child, axis);
      // With 180 inside the padding, a minimum of 50 and a preferred size of 100, a controlled
      // child gets 100, or the full 180 if it is flexible.
      float required = control ? mathf::Clamp(inner, c.min, c.flexible > 0 ? size : c.preferred)
                               : (axis == 0 ? child->rect().width : child->rect().height);
      SetChildAlongAxis(*child, axis, StartOffset(axis, required), required);
    }
    return;
  }
  Sizes total = Calculate(axis);
  float pos = axis == 0 ? padding_.left : padding_.top;
  // Alignment counts only when no child can take up the spare room. The totals include padding
  // while StartOffset expects it left out, hence the subtraction.
  if (total.flexible == 0 && total.preferred < size) {
    pos = StartOffset(axis, total.preferred - (axis == 0 ? padding_.horizontal() : padding_.vertical()));
  }
  float minMaxLerp = 0;
  // Between minimum and preferred, children grow by the same fraction: totals of 100 and 200 with
  // a size of 150 give 0.5. Equal totals would divide by zero.
  if (total.min != total.preferred) minMaxLerp = mathf::Clamp01((size - total.min) / (total.preferred - total.min));
  float flexMultiplier = 0;
  // Room beyond the preferred total is shared by flexible weight: 300 against 200 with a total
  // weight of 2 gives 50 per unit.
  if (size > total.preferred && total.flexible > 0) flexMultiplier = (size - total.preferred) / total.flexible;
  for (RectTransform* child : children) {
    Sizes c = ChildSizes(*child, axis);
    float childSize =
        mathf::LerpUnclamped(c.min, std::max(c.min, c.preferred), minMaxLerp) + c.flexible * flexMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      float actual = axis == 0 ? child->rect().width : child->rect().height;
      // The child keeps its size and is aligned inside its slot: 100 centred in a slot of 150
      // moves in by 25. The position still advances by the whole slot.
      SetChildAlongAxis(*child, axis, pos + (childSize - actual) * Alignment(axis), actual);
    }
    pos += childSize + spacing_;
  }
}

// Both counts are at least 1, even with no children. Divisions round up: 7 children in 3 columns
// make (7 + 2) / 3 = 3 rows.
void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
  columns = rows = 1;
  if (n <= 0) return;
  if (constraint == Constraint::FixedColumnCount) {
    columns = std::max(1, constraintCount);
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    columns = (n + rows - 1) / rows;
  } else {
    Rect r = rectTransform()->rect();
    // One spacing is added because the last cell has no gap after it, and 0.001 keeps an exact fit
    // from being lost to rounding. Width 320 without padding, cells of 100 and spacing 10 give 330
    // / 110 = 3 columns.
    float w = r.width - padding_.horizontal() + spacing_.x + 0.001f;
    columns = std::max(1, static_cast<int>(std::floor(w / std::max(1.0f, cellSize_.x + spacing_.x))));
    columns = std::min(columns, n);
    rows = (n + columns - 1) / columns;
  }
}

LayoutGroup::Sizes GridLayoutGroup::Calculate(int axis) const {
  int n = static_cast<int>(LayoutChildren().size());
  Sizes s;
  if (axis == 0) {
    int minCols = 1, prefCols = 1;
    if (constraint == Constraint::FixedColumnCount) {
      minCols = prefCols = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
      minCols = prefCols = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
    } else {
      // With no constraint the preferred width aims at a roughly square grid: 10 children ask for
      // 4 columns, while the minimum stays at one.
      prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    }
    s.min = padding_.horizontal() + (cellSize_.x + spacing_.x) * minCols - spacing_.x;
    s.preferred = padding_.horizontal() + (cellSize_.x + spacing_.x) * prefCols - spacing_.x;
  } else {
    int columns, rows;
    CellCounts(n, columns, rows);
    s.min = s.preferred = padding_.vertical() + (cellSize_.y + spacing_.y) * rows - spacing_.y;
  }
  return s;
}

void GridLayoutGroup::SetLayout() {
  auto children = LayoutChildren();
  int n = static_cast<int>(children.size());
  // Also keeps the clamp below valid, since its upper bound n must not fall under 1.
  if (n == 0) return;
  int columns, rows;
  CellCounts(n, columns, rows);
  if (startAxis == StartAxis::Vertical && constraint == Constraint::Flexible) {
    Rect r = rectTransform()->rect();
    float h = r.height - padding_.vertical() + spacing_.y + 0.001f;
    rows = std::clamp(static_cast<int>(std::floor(h / std::max(1.0f, cellSize_.y + spacing_.y))), 1, n);
    columns = (n + rows - 1) / rows;
  }
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  // Counts the cells really occupied, so alignment and mirroring work on the filled block: 2
  // children in 5 columns use 2.
  int usedColumns = startAxis == StartAxis::Horizontal ? std::min(columns, n) : (n + rows - 1) / rows;
  int usedRows = startAxis == StartAxis::Horizontal ? (n + columns - 1) / columns : std::min(rows, n);
  float requiredX = usedColumns * cellSize_.x + (usedColumns - 1) * spacing_.x;
  float requiredY = usedRows * cellSize_.y + (usedRows - 1) * spacing_.y;
  float startX = StartOffset(0, requiredX);
  float startY = StartOffset(1, requiredY);
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == StartAxis::Horizontal) {
      px = i % usedColumns;
      py = i / usedColumns;
    } else {
      px = i / usedRows;
      py = i % usedRows;
    }
    if (cornerX == 1) px = usedColumns - 1 - px;
    if (cornerY == 1) py = usedRows - 1 - py;
    SetChildAlongAxis(*children[i], 0, startX + (cellSize_.x + spacing_.x) * px, cellSize_.x);
    SetChildAlongAxis(*children[i], 1, startY + (cellSize_.y + spacing_.y) * py, cellSize_.y);
  }
}

void ContentSizeFitter::Awake() {
  if (auto* rt = gameObject()->GetTransform<RectTransform>()) rt->fitter_ = this;
}

void ContentSizeFitter::OnDestroy() {
  if (auto* rt = gameObject()->GetTransform<RectTransform>(); rt && rt->fitter_ == this) rt->fitter_ = nullptr;
}

void ContentSizeFitter::SetDirty() {
  if (Engine* e = Engine::TryCurrent()) e->Get<LayoutRebuilder>().Mark(this);
}

// Setting the size marks the rect, which queues the group on the same object to place its children
// in the new space.
void ContentSizeFitter::Fit() {
  auto* rt = gameObject()->GetTransform<RectTransform>();
  if (!rt) return;
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (mode == FitMode::Unconstrained) continue;
    float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
  }
}

}  // namespace engine
