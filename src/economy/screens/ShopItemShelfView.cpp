/*
 * Fills a shelf row with item cells and passes on what happens in them. UpdateItems reuses the
 * cell at each position, makes a missing one from the template for the item's type and hides those
 * left over. New cells report selections and unlocks to the row, which forwards them to whatever
 * callbacks its user has set. The other types here move a shelf's holder between its compact and
 * default positions, and show an item's picture over a background.
 */
#include "economy/screens/ShopItemShelfView.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// A UI holder is placed by its anchored position. A plain transform keeps its own depth, as only x
// and y are given.
void MoveTo(engine::Transform* holder, engine::Vector2 position) {
  if (!holder) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(holder)) {
    rect->SetAnchoredPosition(position);
  } else {
    const engine::Vector3 at = holder->localPosition();
    holder->SetLocalPosition({position.x, position.y, at.z});
  }
}

std::string TypeName(ListItemType type) {
  switch (type) {
    case ListItemType::Character: return "Character";
    case ListItemType::Food: return "Food";
    case ListItemType::Decoration: return "Decoration";
    case ListItemType::CharacterSlot: return "CharacterSlot";
    case ListItemType::Theme: return "Theme";
    default: return std::to_string(static_cast<int>(type));
  }
}

}  // namespace

// A value outside the named ones comes back as its number, so the text is never empty.
std::string ToText(ShelfType type) {
  switch (type) {
    case ShelfType::Default: return "Default";
    case ShelfType::SummerEvent: return "SummerEvent";
    case ShelfType::HalloweenEvent: return "HalloweenEvent";
    case ShelfType::EventShelfCharacter: return "EventShelfCharacter";
    case ShelfType::EventShelfFood: return "EventShelfFood";
    case ShelfType::EventShelfTheme: return "EventShelfTheme";
  }
  return std::to_string(static_cast<int>(type));
}

// ShopItemShelfView ------------------------------------------------------------------------------

void ShopItemShelfView::UpdateItems(const std::vector<ShopItemDataPtr>& listItemData,
                                    const ShopItemDataPtr& selectedItem) {
  // Reused and new cells go through the same steps. The compact mode is read from the row here, so
  // a change made by SetCompactMode reaches the cells at the next UpdateItems.
  auto fill = [this, &selectedItem](ShopItemView& cell, const ShopItemDataPtr& item) {
    cell.SetData(item);
    cell.SetCompactMode(isCompactMode);
    cell.UpdateView();
    // The mark goes on last: the lock look shows the select button of every owned item.
    cell.UpdateSelected(selectedItem, false);
  };
  for (std::size_t i = 0; i < listItemData.size(); ++i) {
    const ShopItemDataPtr& item = listItemData[i];
    if (!item) {
      engine::Log::Error("ShopItemShelfView: no item at position " + std::to_string(i) + "; skipped");
      continue;
    }
    // The cell is reused without checking which template made it, so a row should keep to one item
    // type for as long as its cells live.
    if (i < listItems.size() && listItems[i]) {
      ShopItemView& cell = *listItems[i];
      fill(cell, item);
      // A row that held fewer items before has this cell hidden.
      cell.gameObject()->SetActive(true);
      continue;
    }
    const CellTemplate* make = GetTemplate(item->itemType);
    engine::Transform* holder = itemHolder.Get();
    // A missing template, a missing holder or a template that returns null all end in the same log
    // line, and the item gets no cell.
    ShopItemView* cell = make && holder ? (*make)(holder->gameObject()) : nullptr;
    if (!cell) {
      engine::Log::Error("ShopItemShelfView: no cell template for item type " + TypeName(item->itemType) + " (" +
                         item->id + "); skipped");
      continue;
    }
    cell->gameObject()->SetActive(true);
    fill(*cell, item);
    // The callbacks hold a Ref, so a cell that outlives its row does nothing. They go through the
    // row's Invoke methods, which read the row's callbacks at the time of the event, so those may
    // be set after the cells are made.
    engine::Ref<ShopItemShelfView> self(this);
    cell->onSelectItem = [self](ShopItemView* view) {
      if (ShopItemShelfView* shelf = self.Get()) shelf->InvokeOnItemSelect(view);
    };
    cell->onItemUnlock = [self](const ShopItemDataPtr& data) {
      if (ShopItemShelfView* shelf = self.Get()) shelf->InvokeOnItemUnlock(data);
    };
    cell->onItemUnlockFailed = [self](const ShopItemDataPtr& data) {
      if (ShopItemShelfView* shelf = self.Get()) shelf->InvokeOnItemUnlockFailed(data);
    };
    // The slot exists but its cell is gone, so the new cell takes its place.
    if (i < listItems.size()) {
      listItems[i] = engine::Ref<ShopItemView>(cell);
    } else {
      listItems.emplace_back(cell);
    }
  }
  // Spare cells are hidden, not destroyed. A row of 3 cells given 2 items hides the one at index
  // 2, and a later list of 3 fills and shows it again.
  for (std::size_t i = listItemData.size(); i < listItems.size(); ++i) {
    if (ShopItemView* cell = listItems[i].Get()) cell->gameObject()->SetActive(false);
  }
}

void ShopItemShelfView::SetCompactMode(bool isCompact) {
  MoveTo(itemHolder.Get(), isCompact ? itemPositionCompact : itemPositionDefault);
  isCompactMode = isCompact;
}

// Adds the cell to the list only. Its callbacks are not wired, here or when UpdateItems later
// reuses it, so the caller must do that.
void ShopItemShelfView::AddItem(ShopItemView* itemView) {
  listItems.emplace_back(itemView);
}

// This and the two methods below do nothing while the row's callback is unset.
void ShopItemShelfView::InvokeOnItemSelect(ShopItemView* itemView) {
  if (OnItemSelect) OnItemSelect(itemView);
}

void ShopItemShelfView::InvokeOnItemUnlock(const ShopItemDataPtr& itemData) {
  if (OnItemUnlock) OnItemUnlock(itemData);
}

void ShopItemShelfView::InvokeOnItemUnlockFailed(const ShopItemDataPtr& itemData) {
  if (OnItemUnlockFailed) OnItemUnlockFailed(itemData);
}

// Rows of character cells keep theirs. For the others the list is emptied along with the holder's
// children, so the next UpdateItems makes every cell anew.
void ShopItemShelfView::ClearChildItem() {
  if (isShelfContainCharacterItemView) return;
  listItems.clear();
  if (engine::Transform* holder = itemHolder.Get()) holder->gameObject()->DestroyChildren();
}

const ShopItemShelfView::CellTemplate* ShopItemShelfView::GetTemplate(ListItemType type) const {
  const CellTemplate* make = nullptr;
  switch (type) {
    case ListItemType::Character: make = &characterTemplate; break;
    case ListItemType::Food: make = &foodTemplate; break;
    case ListItemType::Theme: make = &themeTemplate; break;
    default: return nullptr;
  }
  // A template that was never set counts as none, so callers need only a null check. The pointer
  // is to a member and must not outlive the row.
  return *make ? make : nullptr;
}

// ShopItemShelf ----------------------------------------------------------------------------------

void ShopItemShelf::SetCompactMode(bool isCompact) {
  // Here listItems is the holder itself, and the mode is not remembered as it is in the row view.
  MoveTo(listItems.Get(), isCompact ? itemPositionCompact : itemPositionDefault);
}

// ItemPreview ------------------------------------------------------------------------------------

void ItemPreview::SetSprite(const engine::SpriteRegion& itemSprite, const engine::SpriteRegion& backgroundSprite) {
  if (engine::Image* picture = preview.Get()) {
    // An item without a picture hides the image, so the previous item's picture does not stay on
    // show.
    if (itemSprite.empty()) {
      picture->gameObject()->SetActive(false);
    } else {
      picture->gameObject()->SetActive(true);
      picture->SetSprite(itemSprite);
      // Comes after SetSprite because the native size is taken from the sprite.
      if (useNativeSize) picture->SetNativeSize();
    }
  }
  // An empty background leaves the one already shown in place.
  if (engine::Image* back = background.Get(); back && !backgroundSprite.empty()) back->SetSprite(backgroundSprite);
}
