/*
 * Runs a recycling list over song records and checks that each active cell holds the record it was
 * asked to show, at first and after a jump far down. The data source takes a cell from the list,
 * which builds it with the registered template, and gives it its record and margin. The template
 * has to be registered and the records filled in before the source is set and the data reloaded,
 * and the host is stepped before cells are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "songs/ItemBaseView.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"

namespace {

// A song row as the song list makes it: a cell of the recycling list that shows its record.
class SongRow : public ItemBaseView {
 public:
  // Counts calls instead of drawing, so the test can tell that loading a cell did not refresh it
  // and that one refresh of the list reaches it exactly once.
  void RefreshCellView() override { ++refreshes; }
  int refreshes = 0;
};

class SongRows : public engine::Component, public engine::IRecyclingListViewDataSource {
 public:
  int GetNumberOfCells(engine::RecyclingListView&) override { return static_cast<int>(records.size()); }
  float GetCellViewSize(engine::RecyclingListView&, int) override { return 300; }
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int) override {
    // The cast gives null both for a missing cell and for one of another type, and that null is
    // passed on to the list.
    auto* row = dynamic_cast<ItemBaseView*>(list.GetCellView(kTemplate));
    if (!row) return nullptr;
    row->SetData(records[static_cast<size_t>(dataIndex)]);
    row->SetMargin(12.0f);
    return row;
  }
  static constexpr const char* kTemplate = "SongItem";
  std::vector<std::shared_ptr<ItemBaseData>> records;
};

using ItemBaseViewTest = testsupport::GameTest;

}  // namespace

TEST_F(ItemBaseViewTest, SongCellsAreRecycledListCellsThatCarryTheirRecord) {
  auto* canvas = uitest::MakeCanvas();
  auto* image = uitest::MakeImage("Songs", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* list = image->gameObject()->AddComponent<engine::RecyclingListView>();
  list->RegisterTemplate(SongRows::kTemplate, [](engine::GameObject* parent) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("row", parent);
    go->AddComponent<engine::Image>();
    return go->AddComponent<SongRow>();
  });
  auto* rows = image->gameObject()->AddComponent<SongRows>();
  // Forty rows of 300 make 12000 units of content, which is why fewer cells than records are
  // expected to be active.
  for (int i = 0; i < 40; ++i) {
    auto record = std::make_shared<SongItemData>();
    record->id = "song" + std::to_string(i);
    record->index = i;
    rows->records.push_back(record);
  }
  list->SetDataSource(rows);
  list->ReloadData();
  host->Step();

  const auto shown = list->activeCells();
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), rows->records.size());
  for (engine::RecyclingListViewCell* cell : shown) {
    auto* row = dynamic_cast<SongRow*>(cell);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cellIdentifier, SongRows::kTemplate);
    ASSERT_TRUE(row->data);
    // Compares shared pointers, so the cell must hold the very record of the source, not one with
    // equal fields.
    EXPECT_EQ(row->data, rows->records[static_cast<size_t>(row->dataIndex)]);
    EXPECT_FLOAT_EQ(row->margin, 12.0f);
  }
  list->RefreshActiveCellViews();
  for (engine::RecyclingListViewCell* cell : list->activeCells()) EXPECT_EQ(static_cast<SongRow*>(cell)->refreshes, 1);
  // Scrolled far down, the same cell objects show later records.
  const int made = list->aliveCellCount();
  list->JumpToDataIndex(30);
  host->Step();
  EXPECT_EQ(list->aliveCellCount(), made);
  auto* row = dynamic_cast<SongRow*>(list->GetCellViewAtDataIndex(30));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->data->id, "song30");
}
