#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/screens/ShopItemView.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/SpriteGeometry.h"
#include "songs/ItemBaseView.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

// The kinds of shelf rows, in value order; names go into row ids ("Shelf_" + name).
enum class ShelfType {
  Default = 0,
  SummerEvent = 1,
  HalloweenEvent = 2,
  EventShelfCharacter = 3,
  EventShelfFood = 4,
  EventShelfTheme = 5,
};

std::string ToText(ShelfType type);

// One shelf row of shop cells, made and reused by the shop's recycling lists or laid out by an
// item page. Event shelves derive from it.
class ShopItemShelfView : public ItemBaseView {
 public:
  // Builds a cell of one item kind under the given holder (the row's templates).
  using CellTemplate = std::function<ShopItemView*(engine::GameObject* holder)>;

  engine::Vector2 itemPositionDefault{0, 0};
  engine::Vector2 itemPositionCompact{0, 0};
  std::vector<engine::Ref<ShopItemView>> listItems;
  engine::Ref<engine::Transform> itemHolder;
  CellTemplate characterTemplate;
  CellTemplate foodTemplate;
  CellTemplate themeTemplate;
  // The cells are fixed children that must not be cleared.
  bool isShelfContainCharacterItemView = false;
  bool isCompactMode = false;

  std::function<void(ShopItemView*)> OnItemSelect;
  std::function<void(const ShopItemDataPtr&)> OnItemUnlock;
  std::function<void(const ShopItemDataPtr&)> OnItemUnlockFailed;

  bool WantsUpdate() const override { return false; }

  // Fills the row: reuses the cells it has, makes the missing ones from the templates and hides
  // the cells past the list.
  void UpdateItems(const std::vector<ShopItemDataPtr>& listItemData, const ShopItemDataPtr& selectedItem);
  void SetCompactMode(bool isCompact);
  void AddItem(ShopItemView* itemView);
  const std::vector<engine::Ref<ShopItemView>>& GetListItemOnShelf() const { return listItems; }
  void InvokeOnItemSelect(ShopItemView* itemView);
  void InvokeOnItemUnlock(const ShopItemDataPtr& itemData);
  void InvokeOnItemUnlockFailed(const ShopItemDataPtr& itemData);
  void ClearChildItem();
  // The template for Character, Food or Theme; none for any other type.
  const CellTemplate* GetTemplate(ListItemType type) const;
};

// A plain row that only moves its cells' holder for compact mode.
class ShopItemShelf : public engine::Component {
 public:
  engine::Vector2 itemPositionDefault{0, 0};
  engine::Vector2 itemPositionCompact{0, 0};
  engine::Ref<engine::Transform> listItems;

  bool WantsUpdate() const override { return false; }
  void SetCompactMode(bool isCompact);
};

// A picture over a background, as reward previews show an item.
class ItemPreview : public engine::Component {
 public:
  ListItemType itemType = ListItemType::Character;
  engine::Ref<engine::Image> preview;
  engine::Ref<engine::Image> background;
  bool useNativeSize = false;

  bool WantsUpdate() const override { return false; }
  // With an item picture the preview shows it, without one it is hidden; the background takes
  // its picture when both exist.
  void SetSprite(const engine::SpriteRegion& itemSprite, const engine::SpriteRegion& backgroundSprite);
};
