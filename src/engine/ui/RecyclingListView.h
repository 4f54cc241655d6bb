#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ListTween.h"

namespace engine {

class RecyclingListView;
class RectTransform;
class ScrollRect;

// Base of a list's cell. The list sets the identifier (its template key), the data index it
// shows and its position among the shown cells.
class RecyclingListViewCell : public Component {
 public:
  std::string cellIdentifier;
  int cellIndex = -1;
  int dataIndex = -1;
  // Shown by the list (false while parked for reuse).
  bool active = false;
  // The list asks the cell to show its data again (RefreshActiveCellViews).
  virtual void RefreshCellView() {}
  RectTransform* rectTransform() const;
};

// What a list asks of the screen that owns it.
class IRecyclingListViewDataSource {
 public:
  virtual ~IRecyclingListViewDataSource() = default;
  virtual int GetNumberOfCells(RecyclingListView& list) = 0;
  // Height (vertical list) or width (horizontal) of the cell at this index.
  virtual float GetCellViewSize(RecyclingListView& list, int dataIndex) = 0;
  // The cell to show at dataIndex, usually list.GetCellView(templateKey) filled with the data;
  // null shows nothing there.
  virtual RecyclingListViewCell* GetCellView(RecyclingListView& list, int dataIndex, int cellIndex) = 0;
};

// A scrolling list that only makes cells for the rows in view and reuses them as rows scroll
// out, so a long list costs as much as a screenful. It sits on a ScrollRect (added when
// missing) and places its cells in the scroll content itself.
class RecyclingListView : public Component {
 public:
  enum class Orientation { Vertical, Horizontal };
  enum class TweenType { Immediate, Linear, InQuad, OutQuad, InOutQuad, OutCubic };
  // Which way a jump goes round in a looping list; lists here do not loop, so every jump is
  // direct whatever the direction.
  enum class LoopJumpDirection { Closest, Up, Down };
  using CellBuilder = std::function<RecyclingListViewCell*(GameObject* parent)>;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  IRecyclingListViewDataSource* dataSource() const;
  void SetDataSource(IRecyclingListViewDataSource* source);
  ScrollRect* scrollRect() const { return scrollRect_.Get(); }
  RectTransform* content() const;

  Orientation orientation = Orientation::Vertical;
  // Gap between cells and around them, in canvas units.
  float spacing = 0.0f;
  RectOffset padding;

  // A template: a key and how to build a new cell under the given parent. A key with no
  // registered builder is looked up as a prefab path.
  void RegisterTemplate(const std::string& key, CellBuilder builder);
  // A parked cell of this template, or a new one.
  RecyclingListViewCell* GetCellView(const std::string& templateKey);

  // Asks the data source again for the count and sizes, and scrolls to the given fraction of
  // the list (0: the first cell).
  void ReloadData(float scrollPositionFactor = 0.0f);
  // Lets every shown cell redraw its data.
  void RefreshActiveCellViews();

  // Scrolls so that cell dataIndex starts at viewportOffset x the viewport size plus
  // cellOffset x its own size past the viewport's start; negative offsets move the cell further
  // into view (-0.25: a quarter of the viewport below the top). useSpacing keeps the gap before
  // the cell in view. The position is clamped to the list. onComplete runs once it is there.
  void JumpToDataIndex(int dataIndex, float viewportOffset = 0.0f, float cellOffset = 0.0f, bool useSpacing = true,
                       TweenType tween = TweenType::Immediate, float tweenTime = 0.0f,
                       std::function<void()> onComplete = {}, LoopJumpDirection direction = LoopJumpDirection::Closest);
  bool isTweening() const { return tween_.active(); }
  // The scroll position of a jump target, before clamping.
  float GetScrollPositionForDataIndex(int dataIndex, float viewportOffset, float cellOffset, bool useSpacing) const;

  // Pixels scrolled from the start, and the most it can scroll.
  float scrollPosition() const;
  void SetScrollPosition(float position);
  float scrollSize() const;
  float viewportSize() const;
  float contentSize() const { return contentSize_; }
  int numberOfCells() const { return static_cast<int>(sizes_.size()); }
  // Where the cell starts from the content's start.
  float GetCellPosition(int dataIndex) const;

  // The shown cells in data order; the cell shown at dataIndex (null if not shown).
  std::vector<RecyclingListViewCell*> activeCells() const;
  RecyclingListViewCell* GetCellViewAtDataIndex(int dataIndex) const;
  // Cells this list made that still exist, shown or parked.
  int aliveCellCount() const;
  // Raised after the shown cells changed, with the first and last data index shown.
  Event<int, int> onVisibleRangeChanged;

 private:
  void SetupContent();
  void UpdateVisible(bool force = false);
  void PlaceCell(RecyclingListViewCell& cell, int dataIndex);
  void Park(RecyclingListViewCell* cell);
  void FinishJump();

  Ref<ScrollRect> scrollRect_;
  IRecyclingListViewDataSource* source_ = nullptr;
  Ref<Component> sourceComponent_;
  bool sourceIsComponent_ = false;
  std::map<std::string, CellBuilder> templates_;
  std::vector<Ref<RecyclingListViewCell>> active_;
  std::vector<Ref<RecyclingListViewCell>> parked_;
  std::vector<float> sizes_;
  std::vector<float> offsets_;
  float contentSize_ = 0.0f;
  int firstShown_ = -1, lastShown_ = -1;
  float lastPosition_ = -1e30f;
  float lastViewport_ = -1.0f;
  ListTween tween_;
  std::function<void()> onJumpComplete_;
  EventHandle scrollHandle_ = 0;
  bool updating_ = false;
};

}  // namespace engine
