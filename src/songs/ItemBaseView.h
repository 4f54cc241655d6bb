#pragma once

#include <memory>

#include "engine/ui/RecyclingListView.h"
#include "songs/ItemBaseData.h"

// The base cell of the recycling lists: shows one record that the list owns. The list view's cell
// supplies the cell identifier, the cell and data indices and the refresh call.
class ItemBaseView : public engine::RecyclingListViewCell {
 public:
  virtual void SetData(std::shared_ptr<ItemBaseData> record) { data = std::move(record); }
  virtual void SetMargin(float marginItem) { margin = marginItem; }

  std::shared_ptr<ItemBaseData> data;
  float margin = 0.0f;
};
