/*
 * Shows a long list through a small set of cells. ReloadData asks the data source for the count
 * and sizes and turns them into offsets, then UpdateVisible finds the cells that overlap the
 * viewport. Cells that leave that range go through Park, and GetCellView hands them out again by
 * template key when the data source needs one. Scrolling reaches UpdateVisible through the
 * ScrollRect's event, SetScrollPosition and LateUpdate, which also steps a running jump. The
 * stored sizes and offsets are a snapshot, so changed data shows only after another ReloadData.
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

RectTransform* RecyclingListViewCell::rectTransform() const {
  return gameObject()->GetTransform<RectTransform>();
}

// Runs before the other methods can work: they reach the scroll rect through scrollRect_ and treat
// a null one as a list without content or viewport.
void RecyclingListView::Awake() {
  ScrollRect* sr = GetComponent<ScrollRect>();
  if (!sr) sr = gameObject()->AddComponent<ScrollRect>();
  scrollRect_ = sr;
  if (!sr->content()) {
    RectTransform* view = sr->viewport();
    GameObject* content = GameObject::CreateWith<RectTransform>("Content", view ? view->gameObject() : gameObject());
    sr->SetContent(content->GetTransform<RectTransform>());
  }
  SetupContent();
}

void RecyclingListView::OnEnable() {
  if (ScrollRect* sr = scrollRect_.Get()) {
    scrollHandle_ = sr->onValueChanged.Add([this](Vector2) { UpdateVisible(); }, this);
  }
}

void RecyclingListView::OnDisable() {
  if (ScrollRect* sr = scrollRect_.Get()) sr->onValueChanged.Remove(scrollHandle_);
  tween_.Stop();
}

IRecyclingListViewDataSource* RecyclingListView::dataSource() const {
  // A source that was a destroyed component reads as none.
  if (sourceIsComponent_ && !sourceComponent_) return nullptr;
  return source_;
}

// Only stores the source; the cells change at the next ReloadData. A source that is also a
// Component is tracked by a Ref, so its destruction is noticed. Any other source is held as a
// plain pointer and must outlive its use here.
void RecyclingListView::SetDataSource(IRecyclingListViewDataSource* source) {
  source_ = source;
  auto* component = dynamic_cast<Component*>(source);
  sourceIsComponent_ = component != nullptr;
  sourceComponent_ = component;
}

RectTransform* RecyclingListView::content() const {
  ScrollRect* sr = scrollRect_.Get();
  return sr ? sr->content() : nullptr;
}

// Pins the content to the viewport's top (vertical) or left (horizontal) and stretches it across
// the other axis, where a size delta of 0 means exactly the parent's extent. ReloadData calls it
// again because contentSize_, and possibly orientation, have changed since Awake.
void RecyclingListView::SetupContent() {
  ScrollRect* sr = scrollRect_.Get();
  RectTransform* c = content();
  if (!sr || !c) return;
  bool vertical = orientation == Orientation::Vertical;
  sr->vertical = vertical;
  sr->horizontal = !vertical;
  if (vertical) {
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    c->SetSizeDelta({0, contentSize_});
  } else {
    c->SetAnchors({0, 0}, {0, 1});
    c->SetPivot({0, 0.5f});
    c->SetSizeDelta({contentSize_, 0});
  }
}

void RecyclingListView::RegisterTemplate(const std::string& key, CellBuilder builder) {
  templates_[key] = std::move(builder);
}

int RecyclingListView::aliveCellCount() const {
  int n = 0;
  for (auto& r : active_) n += r ? 1 : 0;
  for (auto& r : parked_) n += r ? 1 : 0;
  return n;
}

// The returned cell is in neither parked_ nor active_ until UpdateVisible adds it to active_, so
// call this from the data source's GetCellView. A reused cell comes back inactive, with its old
// contents and both indices at -1.
RecyclingListViewCell* RecyclingListView::GetCellView(const std::string& key) {
  // Refs to destroyed cells go first, since the search below dereferences each entry.
  parked_.erase(std::remove_if(parked_.begin(), parked_.end(), [](auto& r) { return !r; }), parked_.end());
  for (auto it = parked_.begin(); it != parked_.end(); ++it) {
    if ((*it)->cellIdentifier == key) {
      RecyclingListViewCell* cell = it->Get();
      parked_.erase(it);
      return cell;
    }
  }
  // A new cell: make room by dropping a parked cell of another template.
  if (!parked_.empty()) {
    GameObject::Destroy(parked_.front()->gameObject());
    parked_.erase(parked_.begin());
  }
  RectTransform* parentRect = content();
  GameObject* parent = parentRect ? parentRect->gameObject() : gameObject();
  RecyclingListViewCell* cell = nullptr;
  auto t = templates_.find(key);
  if (t != templates_.end() && t->second) {
    cell = t->second(parent);
  } else if (GameObject* made = Prefabs::Instantiate(key, parent)) {
    cell = made->GetComponent<RecyclingListViewCell>();
    if (!cell) {
      Log::Error("RecyclingListView: template '" + key + "' has no cell component");
      GameObject::Destroy(made);
    }
  } else {
    Log::Error("RecyclingListView: unknown cell template '" + key + "'");
  }
  if (!cell) return nullptr;
  if (cell->gameObject()->parent() != parent) cell->gameObject()->SetParent(parent, false);
  // The key is what a later search in parked_ compares, so it must be the one asked for, even if
  // the builder set another.
  cell->cellIdentifier = key;
  return cell;
}

// Keeps the object alive but switched off. The caller removes the cell from active_, or it would
// be in both lists.
void RecyclingListView::Park(RecyclingListViewCell* cell) {
  if (!cell) return;
  cell->active = false;
  cell->dataIndex = -1;
  cell->cellIndex = -1;
  cell->gameObject()->SetActive(false);
  parked_.emplace_back(cell);
}

float RecyclingListView::viewportSize() const {
  ScrollRect* sr = scrollRect_.Get();
  RectTransform* v = sr ? sr->viewport() : nullptr;
  if (!v) return 0.0f;
  Rect r = v->rect();
  return orientation == Orientation::Vertical ? r.height : r.width;
}

float RecyclingListView::scrollSize() const {
  return std::max(0.0f, contentSize_ - viewportSize());
}

// Counts up as the list scrolls towards its end. Vertical content moves up, so y grows; horizontal
// content moves left, so x falls and the sign is flipped.
float RecyclingListView::scrollPosition() const {
  RectTransform* c = content();
  if (!c) return 0.0f;
  Vector2 p = c->anchoredPosition();
  return orientation == Orientation::Vertical ? p.y : -p.x;
}

// Does not clamp; callers that need a position within the list limit it to 0..scrollSize() first.
// The content is moved directly, not through the ScrollRect, so the cells are updated here instead
// of waiting for its event.
void RecyclingListView::SetScrollPosition(float position) {
  RectTransform* c = content();
  if (!c) return;
  Vector2 p = c->anchoredPosition();
  if (orientation == Orientation::Vertical) {
    p.y = position;
  } else {
    p.x = -position;
  }
  c->SetAnchoredPosition(p);
  if (ScrollRect* sr = scrollRect_.Get()) sr->StopMovement();
  UpdateVisible();
}

float RecyclingListView::GetCellPosition(int dataIndex) const {
  if (dataIndex < 0 || dataIndex >= static_cast<int>(offsets_.size())) return 0.0f;
  return offsets_[dataIndex];
}

void RecyclingListView::ReloadData(float scrollPositionFactor) {
  tween_.Stop();
  for (auto& r : active_) Park(r.Get());
  active_.clear();
  // With the range reset, a reload that ends with cells in view raises onVisibleRangeChanged even
  // if the same indices are shown again.
  firstShown_ = lastShown_ = -1;
  IRecyclingListViewDataSource* src = dataSource();
  int count = src ? std::max(0, src->GetNumberOfCells(*this)) : 0;
  sizes_.assign(count, 0.0f);
  offsets_.assign(count, 0.0f);
  bool vertical = orientation == Orientation::Vertical;
  float pos = vertical ? padding.top : padding.left;
  // Spacing goes between cells, not after the last. With top padding 10, spacing 5 and two cells
  // of 100, the offsets are 10 and 115 and pos ends at 215, to which the bottom padding is added.
  for (int i = 0; i < count; ++i) {
    sizes_[i] = std::max(0.0f, src->GetCellViewSize(*this, i));
    offsets_[i] = pos;
    pos += sizes_[i] + (i + 1 < count ? spacing : 0.0f);
  }
  contentSize_ = pos + (vertical ? padding.bottom : padding.right);
  SetupContent();
  SetScrollPosition(mathf::Clamp01(scrollPositionFactor) * scrollSize());
  // Forced, because the new scroll position may equal the last one, in which case the pass inside
  // SetScrollPosition returned early and left the list without cells.
  UpdateVisible(true);
}

void RecyclingListView::RefreshActiveCellViews() {
  for (RecyclingListViewCell* cell : activeCells()) cell->RefreshCellView();
}

std::vector<RecyclingListViewCell*> RecyclingListView::activeCells() const {
  std::vector<RecyclingListViewCell*> out;
  for (auto& r : active_) {
    if (RecyclingListViewCell* c = r.Get()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->dataIndex < b->dataIndex; });
  return out;
}

RecyclingListViewCell* RecyclingListView::GetCellViewAtDataIndex(int dataIndex) const {
  for (auto& r : active_) {
    if (r && r->dataIndex == dataIndex) return r.Get();
  }
  return nullptr;
}

// Stretches the cell across the list less the padding. The pivot is centred on that axis, so
// uneven padding shifts it by half the difference: left 20 and right 10 make the cell 30 narrower
// and move it 5 to the right, leaving exactly 20 and 10 at the sides.
void RecyclingListView::PlaceCell(RecyclingListViewCell& cell, int i) {
  RectTransform* rt = cell.rectTransform();
  if (!rt) return;
  if (orientation == Orientation::Vertical) {
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-padding.horizontal(), sizes_[i]});
    rt->SetAnchoredPosition({(padding.left - padding.right) * 0.5f, -offsets_[i]});
  } else {
    rt->SetAnchors({0, 0}, {0, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetSizeDelta({sizes_[i], -padding.vertical()});
    rt->SetAnchoredPosition({offsets_[i], (padding.bottom - padding.top) * 0.5f});
  }
}

void RecyclingListView::UpdateVisible(bool force) {
  // Building or activating a cell can run code that scrolls the list and lands here again; the
  // guard keeps that call from changing active_ during the loops below.
  if (updating_) return;
  float pos = scrollPosition();
  float view = viewportSize();
  if (!force && pos == lastPosition_ && view == lastViewport_) return;
  updating_ = true;
  lastPosition_ = pos;
  lastViewport_ = view;
  int count = numberOfCells();
  int first = -1, last = -1;
  if (count > 0 && view > 0) {
    // First cell whose end is past the viewport's start, last whose start is before its end.
    float start = std::max(0.0f, pos), end = std::min(contentSize_, pos + view);
    // With cells of 100, spacing 10 and no padding, the offsets are 0, 110, 220, 330. At position
    // 105 in a view of 200, the last offset not past 105 is cell 0, but it ends at 100, so first
    // becomes 1. The first offset not below 305 is cell 3, so last is 2.
    auto firstIt = std::upper_bound(offsets_.begin(), offsets_.end(), start);
    first = std::max(0, static_cast<int>(firstIt - offsets_.begin()) - 1);
    if (offsets_[first] + sizes_[first] <= start && first + 1 < count) ++first;
    auto lastIt = std::lower_bound(offsets_.begin(), offsets_.end(), end);
    last = std::clamp(static_cast<int>(lastIt - offsets_.begin()) - 1, first, count - 1);
  }
  // Park what left the view before asking for new cells, so they are reused at once.
  std::vector<Ref<RecyclingListViewCell>> kept;
  for (auto& r : active_) {
    RecyclingListViewCell* c = r.Get();
    if (!c) continue;
    // With nothing to show both bounds are -1, so every cell is parked.
    if (c->dataIndex < first || c->dataIndex > last) {
      Park(c);
    } else {
      kept.push_back(r);
    }
  }
  active_ = std::move(kept);
  IRecyclingListViewDataSource* src = dataSource();
  if (src && first >= 0) {
    for (int i = first; i <= last; ++i) {
      if (GetCellViewAtDataIndex(i)) continue;
      RecyclingListViewCell* cell = src->GetCellView(*this, i, i - first);
      // A null cell leaves a gap, and the source is asked for that index again on the next full
      // pass.
      if (!cell) continue;
      cell->dataIndex = i;
      cell->cellIndex = i - first;
      cell->active = true;
      PlaceCell(*cell, i);
      if (!cell->gameObject()->activeSelf()) cell->gameObject()->SetActive(true);
      active_.emplace_back(cell);
    }
  }
  // Kept cells still carry positions counted from the previous first cell.
  for (auto& r : active_) {
    if (r) r->cellIndex = r->dataIndex - first;
  }
  bool changed = first != firstShown_ || last != lastShown_;
  firstShown_ = first;
  lastShown_ = last;
  // Cleared before the event is raised, so a listener may scroll or reload the list.
  updating_ = false;
  if (changed) onVisibleRangeChanged.Invoke(first, last);
}

// With an offset of 330, spacing 10, a viewport of 200 and viewportOffset -0.25, the result is 330
// - 10 - 50 = 270. The first cell has no spacing before it, so none is taken off.
float RecyclingListView::GetScrollPositionForDataIndex(int dataIndex, float viewportOffset, float cellOffset,
                                                       bool useSpacing) const {
  int count = numberOfCells();
  if (count == 0) return 0.0f;
  dataIndex = std::clamp(dataIndex, 0, count - 1);
  float p = offsets_[dataIndex];
  if (useSpacing && dataIndex > 0) p -= spacing;
  return p + viewportOffset * viewportSize() + cellOffset * sizes_[dataIndex];
}

void RecyclingListView::JumpToDataIndex(int dataIndex, float viewportOffset, float cellOffset, bool useSpacing,
                                        TweenType tween, float tweenTime, std::function<void()> onComplete,
                                        LoopJumpDirection) {
  float target = mathf::Clamp(GetScrollPositionForDataIndex(dataIndex, viewportOffset, cellOffset, useSpacing), 0.0f,
                              scrollSize());
  // Replaces the callback of a jump still under way, which then never runs.
  onJumpComplete_ = std::move(onComplete);
  if (tween == TweenType::Immediate || tweenTime <= 0.0f) {
    tween_.Stop();
    SetScrollPosition(target);
    FinishJump();
    return;
  }
  ListTween::Ease ease = ListTween::Ease::OutQuad;
  switch (tween) {
    case TweenType::Linear: ease = ListTween::Ease::Linear; break;
    case TweenType::InQuad: ease = ListTween::Ease::InQuad; break;
    case TweenType::InOutQuad: ease = ListTween::Ease::InOutQuad; break;
    case TweenType::OutCubic: ease = ListTween::Ease::OutCubic; break;
    default: break;
  }
  if (ScrollRect* sr = scrollRect_.Get()) sr->StopMovement();
  tween_.Start(scrollPosition(), target, tweenTime, ease);
}

void RecyclingListView::FinishJump() {
  // Moved out before the call, so a callback that starts another jump can store its own without it
  // being cleared here.
  auto done = std::move(onJumpComplete_);
  onJumpComplete_ = nullptr;
  if (done) done();
}

void RecyclingListView::LateUpdate() {
  if (tween_.active()) {
    ScrollRect* sr = scrollRect_.Get();
    if (sr && sr->isDragging()) {
      // The player took over.
      tween_.Stop();
      onJumpComplete_ = nullptr;
    } else {
      // Cells are brought up to date before FinishJump, so the callback finds the target cell
      // already placed.
      SetScrollPosition(tween_.Step(Time::unscaledDeltaTime()));
      if (!tween_.active()) FinishJump();
    }
  }
  // Catches a viewport that was resized without any scrolling; otherwise it returns early.
  UpdateVisible();
}

}  // namespace engine
