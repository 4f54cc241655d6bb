#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/ShopItemData.h"
#include "economy/ThemeManager.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopItemView.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"

class AnimatedUI;
namespace engine {
class GameObject;
class Image;
class ScrollRect;
class Transform;
}  // namespace engine

// A page of shop items that lays its own shelf rows out in a vertical scroll view, without a
// recycling list: the themes page is one, the older character page derives from it. Rows are made
// anew whenever the shown list changes and kept while it does not.
class ShopItemPage : public engine::Component {
 public:
  // Builds a shelf row under the given parent.
  using ShelfTemplate = std::function<ShopItemShelfView*(engine::GameObject* parent)>;

 private:
  struct State {
    // Event shelves switched on by event code, in the order they were first named.
    std::vector<std::pair<ShelfType, bool>> handleShowSpecialShelf{{ShelfType::EventShelfTheme, false}};
    // Event themes and the position they are shown at, in the order they were first named.
    std::vector<std::pair<std::string, int>> listThemeEvent;
    ShelfTemplate eventShelfThemeTemplate;
    engine::Event<> OnFoodSelectedEvent;
    engine::Event<std::string> onItemSelectStaticEvent;
  };

 public:
  static constexpr engine::Shared<&State::handleShowSpecialShelf> handleShowSpecialShelf{};
  static constexpr engine::Shared<&State::listThemeEvent> listThemeEvent{};
  static constexpr engine::Shared<&State::eventShelfThemeTemplate> eventShelfThemeTemplate{};
  // A food was chosen on a page.
  static constexpr engine::Shared<&State::OnFoodSelectedEvent> OnFoodSelectedEvent{};
  // Never raised; kept for listeners that add themselves.
  static constexpr engine::Shared<&State::onItemSelectStaticEvent> onItemSelectStaticEvent{};

  // Scene data.
  ListItemType itemType = ListItemType::Theme;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Transform> listShelfTransform;
  int itemPerRow = 3;
  engine::Ref<engine::Image> preview;
  std::vector<engine::Ref<AnimatedUI>> animatedUIs;
  ShelfTemplate shelfRowTemplate;

  engine::Event<const ShopItemDataPtr&> onItemUnlockEvent;
  engine::Event<const ShopItemDataPtr&> onItemUnlockFailedEvent;
  engine::Event<ShopItemView*> onItemSelectEvent;
  // Raised once the shown rows are laid out and the scroll view knows whether it scrolls.
  engine::Event<> onShopReady;

  std::vector<ShopItemDataPtr> listShopData;
  // The items shown, in display order (the last row padded with the coming-soon theme).
  std::vector<ShopItemDataPtr> listData;
  std::vector<ShelfType> listShelfType;
  std::vector<engine::Ref<ShopItemView>> listItems;
  std::vector<engine::Ref<ShopItemShelfView>> listShelfItems;
  bool isSpecialShelf = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  // Overridable operations, in this order.
  virtual void OnItemUnlock(const ShopItemDataPtr& item);
  virtual void OnSelectItem(ShopItemView* itemView);
  virtual void Show();
  virtual void Hide();
  virtual void OnShopOpen() {}
  virtual void OnShopClose();

  void OnItemUnlockFailed(const ShopItemDataPtr& item);
  // Every owned cell of every row updates its mark; locked cells are left as they are.
  void UpdateSelectedItem(const ShopItemDataPtr& item);
  void OnFoodSelected(const FoodItemDataPtr& food);
  void OnThemeSelected(const ThemeManager::ThemePtr& theme);

  void GenerateShopItems(const std::optional<std::vector<ShelfType>>& newListShelf);
  // The rows to show, or none when the theme list is what the page shows already.
  std::optional<std::vector<ShelfType>> CountingShelfToShowTheme();
  // True when the list is the one shown (same count, same id at every position).
  bool CheckShelfDataChange(const std::vector<ThemeManager::ThemePtr>& list) const;

  static void SetSpecialShelf(ShelfType shelfType, bool isShow);
  static void SetThemeEventData(const std::string& id, int indexShow);
  static void SetEventShelfThemeTemplate(ShelfTemplate shelfTemplate);

  void GetShopData();
  // Position of the first shown item with the same id; 0 when absent.
  int GetIndexOfShopItemData(const ShopItemDataPtr& item) const;
  ListItemType GetPageItemType() const { return itemType; }
  engine::ScrollRect* GetScrollReact() const;
  std::vector<engine::Ref<ShopItemView>>& GetListItems() { return listItems; }
  // Cells on the rows made, shown or not.
  int CountBuiltCells() const;
  // The rows' holder is taller than the scroll view, so the page scrolls.
  bool IsTallerThanView() const;

 protected:
  void WireShelf(ShopItemShelfView& shelf);
  engine::Routine ScrollCheck();

 private:
  // How many entries of listData came from the theme list (the rest pad the last row).
  std::size_t shownCount_ = 0;
  engine::RoutineHandle scrollCheck_;
};
