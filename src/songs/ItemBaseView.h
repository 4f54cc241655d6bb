#pragma once

#include <memory>

#include "engine/Component.h"
#include "songs/ItemBaseData.h"

// The base cell of the recycling lists: shows one record that the list owns.
class ItemBaseView : public engine::Component {
 public:
  // Set by the list when it binds the cell.
  int cellIndex = 0;
  int dataIndex = 0;

  // The list asks a bound cell to redraw itself.
  virtual void RefreshCellView() {}
  virtual void SetData(std::shared_ptr<ItemBaseData> record) { data = std::move(record); }
  virtual void SetMargin(float marginItem) { margin = marginItem; }

  std::shared_ptr<ItemBaseData> data;
  float margin = 0.0f;
};
