/*
 * Tests a list that shows many rows with few cell objects. On a reload or a scroll the list asks
 * its data source for cells; the source requests a "row" cell back from the list and writes the
 * data index into it. Comparing that number with the cell's own dataIndex reveals a recycled cell
 * that was not filled again. The host must exist before the fixture, and ReloadData has to run
 * before any jump or scroll.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::GameObject;
using engine::RecyclingListView;
using engine::RecyclingListViewCell;

namespace {

// Records which row it was filled for and how often it was refreshed. The -1 is no valid index, so
// a cell that was never filled stands out.
class NumberCell : public RecyclingListViewCell {
 public:
  void RefreshCellView() override { ++refreshes; }
  int shownData = -1;
  int refreshes = 0;
};

// Data source with one size for all rows. Tests change count or size and then call ReloadData to
// make the list read them again.
class Rows : public engine::Component, public engine::IRecyclingListViewDataSource {
 public:
  int GetNumberOfCells(RecyclingListView&) override { return count; }
  float GetCellViewSize(RecyclingListView&, int) override { return size; }
  RecyclingListViewCell* GetCellView(RecyclingListView& list, int dataIndex, int) override {
    // This is the list's own lookup by template name, not a recursive call. The cast holds because
    // the "row" template adds a NumberCell.
    auto* cell = static_cast<NumberCell*>(list.GetCellView("row"));
    if (cell) cell->shownData = dataIndex;
    ++asked;
    return cell;
  }
  int count = 100;
  float size = 200;
  int asked = 0;
};

// Builds a list that fills the canvas and has its source attached but nothing loaded, so a test
// can still change spacing, padding or counts first. The pointers do not own their objects.
struct ListFixture {
  explicit ListFixture(RecyclingListView::Orientation orientation = RecyclingListView::Orientation::Vertical) {
    canvas = uitest::MakeCanvas();
    auto* image = uitest::MakeImage("list", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    listGo = image->gameObject();
    list = listGo->AddComponent<RecyclingListView>();
    list->orientation = orientation;
    list->RegisterTemplate("row", [](GameObject* parent) {
      auto* go = GameObject::CreateWith<engine::RectTransform>("row", parent);
      go->AddComponent<engine::Image>();
      return go->AddComponent<NumberCell>();
    });
    rows = listGo->AddComponent<Rows>();
    list->SetDataSource(rows);
  }
  // Counts the cells found under the content instead of trusting the list's own tally, so cells
  // the list had lost track of would show up too.
  int CellObjects() const {
    return static_cast<int>(list->content()->gameObject()->GetComponentsInChildren<NumberCell>(true).size());
  }
  // Distance from the viewport's top down to the top of the cell showing dataIndex.
  float TopGap(int dataIndex) const {
    RecyclingListViewCell* cell = list->GetCellViewAtDataIndex(dataIndex);
    // NAN fails every EXPECT_NEAR, so a row without a cell cannot pass by accident.
    if (!cell) return NAN;
    auto* view = list->scrollRect()->viewport();
    // World y grows upwards, so the gap is positive for a cell below the viewport's top and
    // negative once it has scrolled past it.
    return view->worldRect().yMax() - cell->rectTransform()->worldRect().yMax();
  }
  engine::Canvas* canvas;
  GameObject* listGo;
  RecyclingListView* list;
  Rows* rows;
};

// A 1920-unit viewport of 200-unit rows shows at most 11 at once.
constexpr int kFitPlusTwo = 10 + 2;

TEST(UiList, JumpShowsTheCellAtTheAskedOffsetWithFewCellObjects) {
  platform::HeadlessHost host;
  ListFixture f;
  f.list->ReloadData();
  host.Step();
  EXPECT_NEAR(f.TopGap(0), 0, 0.01);
  // The offset is a fraction of the viewport: -0.25 leaves a quarter of 1920, or 480, above the
  // cell.
  f.list->JumpToDataIndex(57, -0.25f);
  host.Step();
  EXPECT_NEAR(f.TopGap(57), 0.25f * 1920, 0.01);
  auto* cell = static_cast<NumberCell*>(f.list->GetCellViewAtDataIndex(57));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->shownData, 57);
  EXPECT_EQ(cell->dataIndex, 57);
  EXPECT_LE(f.CellObjects(), kFitPlusTwo);
  EXPECT_LE(f.list->aliveCellCount(), kFitPlusTwo);
  // A cell offset counts in the cell's own size.
  f.list->JumpToDataIndex(57, 0.0f, -0.5f);
  // Half of the 200-unit row, read without a step because an immediate jump places its cells
  // during the call.
  EXPECT_NEAR(f.TopGap(57), 100, 0.01);
}

TEST(UiList, ScrollingTheWholeListNeverMakesMoreCellsThanFit) {
  platform::HeadlessHost host;
  ListFixture f;
  f.list->ReloadData();
  // Steps of 37 do not divide the 200-unit rows evenly, so cells cross the viewport's edges at
  // many different offsets.
  for (float p = 0; p <= f.list->scrollSize(); p += 37) {
    f.list->SetScrollPosition(p);
    ASSERT_LE(f.CellObjects(), kFitPlusTwo) << p;
    for (RecyclingListViewCell* c : f.list->activeCells()) {
      EXPECT_EQ(static_cast<NumberCell*>(c)->shownData, c->dataIndex);
    }
  }
  host.Step();
  // The scroll range is 100 * 200 - 1920 = 18080 and the last step lands on 18056, where the view
  // reaches down to 19976, inside row 99.
  EXPECT_EQ(f.list->activeCells().back()->dataIndex, 99);
}

TEST(UiList, TweenedJumpEasesOutAndCompletesOnce) {
  platform::HeadlessHost host;
  ListFixture f;
  f.list->ReloadData();
  host.Step();
  int done = 0;
  f.list->JumpToDataIndex(20, 0, 0, true, RecyclingListView::TweenType::OutQuad, 0.2f, [&] { ++done; });
  host.Step(6);  // 0.1 s: half the time, three quarters of the way
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so 3000 of the 4000 units are covered.
  EXPECT_NEAR(f.list->scrollPosition(), 0.75f * 20 * 200, 5.0);
  EXPECT_EQ(done, 0);
  // Thirteen frames in all, a little more than the 0.2 seconds the tween lasts.
  host.Step(7);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(f.list->scrollPosition(), 4000, 0.01);
  host.Step(5);
  EXPECT_EQ(done, 1);
  // A jump past the end stops at the last position the list can scroll to.
  f.list->JumpToDataIndex(99, 0, 0, true, RecyclingListView::TweenType::Immediate, 0, [&] { ++done; });
  // An immediate jump calls back before it returns.
  EXPECT_EQ(done, 2);
  // Row 99 starts at 19800, beyond the range of 18080, so the position is held at the end.
  EXPECT_NEAR(f.list->scrollPosition(), f.list->scrollSize(), 0.01);
}

TEST(UiList, ChainedJumpsFromCompletionCallbacks) {
  platform::HeadlessHost host;
  ListFixture f;
  f.list->ReloadData();
  bool second = false;
  // The callback starts another jump while the first is still finishing, so the list must not
  // clear the new tween when it cleans up the old one.
  f.list->JumpToDataIndex(40, 0, 0, true, RecyclingListView::TweenType::Immediate, 0, [&] {
    f.list->JumpToDataIndex(45, -0.25f, 0, true, RecyclingListView::TweenType::OutQuad, 0.2f, [&] { second = true; });
  });
  // The second jump has begun but no frame has passed, so the position is still 40 * 200.
  EXPECT_NEAR(f.list->scrollPosition(), 8000, 0.01);
  host.Step(14);
  EXPECT_TRUE(second);
  EXPECT_NEAR(f.TopGap(45), 480, 0.01);
}

TEST(UiList, ReloadScrollsToTheFirstCellAndRefreshReachesShownCells) {
  platform::HeadlessHost host;
  ListFixture f;
  f.list->ReloadData();
  // Moves away from the top, so that the reload has a position to reset; 10000 would also lie
  // beyond the end of the shorter list.
  f.list->JumpToDataIndex(50);
  f.rows->count = 30;
  f.list->ReloadData();
  EXPECT_FLOAT_EQ(f.list->scrollPosition(), 0);
  EXPECT_EQ(f.list->activeCells().front()->dataIndex, 0);
  EXPECT_NEAR(f.list->contentSize(), 30 * 200, 0.01);
  f.list->RefreshActiveCellViews();
  // Exactly one: filling cells during a reload or a jump does not count as a refresh.
  for (RecyclingListViewCell* c : f.list->activeCells()) EXPECT_EQ(static_cast<NumberCell*>(c)->refreshes, 1);
  f.rows->count = 0;
  f.list->ReloadData();
  EXPECT_TRUE(f.list->activeCells().empty());
}

TEST(UiList, SpacingAndPaddingPlaceCells) {
  platform::HeadlessHost host;
  ListFixture f;
  f.list->spacing = 10;
  // Left, right, top, bottom, as the checks below confirm. Both values are set before the reload
  // that lays out the rows.
  f.list->padding = {20, 40, 30, 50};
  f.list->ReloadData();
  host.Step();
  EXPECT_NEAR(f.TopGap(0), 30, 0.01);
  // Each row adds its size and one gap, 200 + 10.
  EXPECT_NEAR(f.TopGap(2), 30 + 2 * 210, 0.01);
  engine::Rect cell = f.list->GetCellViewAtDataIndex(1)->rectTransform()->worldRect();
  EXPECT_NEAR(cell.x, 20, 0.01);
  EXPECT_NEAR(cell.width, 1080 - 60, 0.01);
  // A hundred rows have only 99 gaps between them, and the padding is added at both ends.
  EXPECT_NEAR(f.list->contentSize(), 30 + 100 * 200 + 99 * 10 + 50, 0.01);
  // With spacing used, the jump leaves the gap before the cell in view.
  f.list->JumpToDataIndex(10, 0, 0, true);
  EXPECT_NEAR(f.TopGap(10), 10, 0.01);
  f.list->JumpToDataIndex(10, 0, 0, false);
  EXPECT_NEAR(f.TopGap(10), 0, 0.01);
}

TEST(UiList, HorizontalListsRunLeftToRight) {
  platform::HeadlessHost host;
  ListFixture f(RecyclingListView::Orientation::Horizontal);
  f.rows->size = 300;
  f.list->ReloadData();
  f.list->JumpToDataIndex(7, -0.25f);
  auto* cell = f.list->GetCellViewAtDataIndex(7);
  ASSERT_NE(cell, nullptr);
  EXPECT_NEAR(cell->rectTransform()->worldRect().x, 0.25f * 1080, 0.01);
  // A 1080-unit viewport holds 3.6 cells of 300, so four plus two spare is the limit.
  EXPECT_LE(f.CellObjects(), 4 + 2);
}

TEST(UiList, DraggingScrollsTheList) {
  platform::HeadlessHost host;
  ListFixture f;
  f.list->ReloadData();
  host.Step();
  // Presses and then moves up 60 a frame, as a finger would, with a step after each move so that
  // the list sees them one by one.
  host.PointerDown(0, {500, 500});
  host.Step();
  for (int i = 1; i <= 10; ++i) {
    host.PointerMove(0, {500, 500.0f + i * 60});
    host.Step();
  }
  // The content follows from where the drag began (the first move), not from the press.
  EXPECT_NEAR(f.list->scrollPosition(), 540, 1.0);
  host.PointerUp(0, {500, 1100});
  host.Step();
  float released = f.list->scrollPosition();
  host.Step(30);
  // Inertia carries it on, then it slows to a stop.
  EXPECT_GT(f.list->scrollPosition(), released + 50);
  host.Step(600);
  float rest = f.list->scrollPosition();
  // Two readings a frame apart must match exactly, which shows that the motion has ended and not
  // merely become slow.
  host.Step();
  EXPECT_FLOAT_EQ(f.list->scrollPosition(), rest);
  EXPECT_LE(f.CellObjects(), kFitPlusTwo);
}

}  // namespace
