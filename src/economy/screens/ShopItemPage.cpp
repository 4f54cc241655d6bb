/*
 * Runs a shop page: its rows of cells, the preview picture and what a tap on a cell does. Show
 * works out the list, rebuilds the rows only when that list has changed, marks the current food or
 * theme and starts a check at the end of the frame that sets scrolling and announces the page as
 * ready. Shelves report taps and unlocks through the callbacks set in WireShelf, and the page
 * updates the cells and passes the news on through its own events. listData and shownCount_
 * describe the rows last worked out, and listShelfItems holds the shelves built.
 */
#include "economy/screens/ShopItemPage.h"

#include <algorithm>
#include <string>

#include "economy/ShopManager.h"
#include "economy/screens/ShopScreen.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "shell/GameSystem.h"
#include "ui/AnimatedUI.h"
#include "ui/audio/SoundManager.h"

namespace {

// The native size is taken anew with each picture; otherwise the new one would be stretched to the
// size of the last.
void SetItemPicture(engine::Image& image, const std::string& path) {
  image.SetSprite(path);
  image.SetNativeSize();
}

}  // namespace

// Starts the animated parts in their hidden state. A food page then shows the food whose id is
// stored; when none in the list matches, the preview is left as it is.
void ShopItemPage::Awake() {
  for (const auto& part : animatedUIs) {
    if (part) part->SetDisappear();
  }
  if (itemType != ListItemType::Food) return;
  engine::Image* picture = preview.Get();
  const std::string currentId = engine::PlayerPrefs::GetString(ShopManager::CURRENT_FOOD, "");
  for (const FoodItemDataPtr& food : ShopManager::ListFoodData.value()) {
    if (picture && food && food->id == currentId) {
      SetItemPicture(*picture, food->previewImage);
      break;
    }
  }
}

void ShopItemPage::OnEnable() {
  // Registered with this page as the owner, which is what OnDisable removes them by.
  ShopScreen::OnShopOpen.Add([this] { OnShopOpen(); }, this);
  ShopScreen::OnShopClose.Add([this] { OnShopClose(); }, this);
}

void ShopItemPage::OnDisable() {
  ShopScreen::OnShopOpen.RemoveOwner(this);
  ShopScreen::OnShopClose.RemoveOwner(this);
}

void ShopItemPage::OnItemUnlock(const ShopItemDataPtr& item) {
  // Listeners hear of the unlock before the cells are refreshed.
  onItemUnlockEvent.Invoke(item);
  UpdateSelectedItem(item);
}

void ShopItemPage::OnItemUnlockFailed(const ShopItemDataPtr& item) {
  onItemUnlockFailedEvent.Invoke(item);
}

// Tells the cells first, then equips, then raises the event, so listeners find the new food or
// theme already current. A cat matches neither cast and only gets the cell update and the event.
// The cells are updated for a locked item too; only equipping depends on the unlock.
void ShopItemPage::OnSelectItem(ShopItemView* itemView) {
  if (!itemView || !itemView->GetData()) return;
  const ShopItemDataPtr item = itemView->GetData();
  if (item->unlockType == ItemUnlockType::NotAvailable) return;
  UpdateSelectedItem(item);
  if (auto food = std::dynamic_pointer_cast<FoodItemData>(item)) {
    OnFoodSelected(food);
  } else if (auto theme = std::dynamic_pointer_cast<ThemeItemData>(item)) {
    OnThemeSelected(theme);
  }
  onItemSelectEvent.Invoke(itemView);
}

void ShopItemPage::Show() {
  gameObject()->SetActive(true);
  if (engine::GameObject* body = content.Get()) body->SetActive(true);
  for (const auto& part : animatedUIs) {
    if (part) part->Appear();
  }
  GenerateShopItems(CountingShelfToShowTheme());
  // A character page ends here: it has no current item marked and starts no scroll check.
  if (itemType == ListItemType::Character) return;
  ShopItemDataPtr selected;
  if (itemType == ListItemType::Food) {
    selected = ShopManager::CurrentFood();
  } else if (itemType == ListItemType::Theme) {
    selected = ThemeManager::CurrentTheme();
  }
  // Stopping a check still waiting means that two calls to Show in one frame raise onShopReady
  // once.
  if (scrollCheck_) engine::StopRoutine(scrollCheck_);
  scrollCheck_ = engine::StartRoutine(this, ScrollCheck());
  UpdateSelectedItem(selected);
}

engine::Routine ShopItemPage::ScrollCheck() {
  // Rows made in this frame are measured only at its end. onShopReady follows even when there is
  // no scroll view.
  co_await engine::EndOfFrame();
  if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->vertical = IsTallerThanView();
  onShopReady.Invoke();
}

// The layout is rebuilt on the spot because the new rows only marked it for later, and the height
// read here could be out of date. Content exactly as tall as the view does not scroll.
bool ShopItemPage::IsTallerThanView() const {
  engine::ScrollRect* scroll = scrollRect.Get();
  auto* shelves = dynamic_cast<engine::RectTransform*>(listShelfTransform.Get());
  if (!scroll || !shelves) return false;
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*shelves);
  engine::RectTransform* view = scroll->viewport();
  return view && shelves->rect().height > view->rect().height;
}

// Only the content is switched off; the page's own object stays active and keeps hearing the
// shop's open and close events.
void ShopItemPage::Hide() {
  for (const auto& part : animatedUIs) {
    if (part) part->SetDisappear();
  }
  if (engine::GameObject* body = content.Get()) body->SetActive(false);
}

void ShopItemPage::OnShopClose() {
  if (engine::GameObject* body = content.Get(); body && body->activeSelf()) Hide();
}

void ShopItemPage::UpdateSelectedItem(const ShopItemDataPtr& item) {
  for (const auto& shelf : listShelfItems) {
    if (!shelf) continue;
    // Goes to all built cells, since the cell that loses the mark has to change as well as the one
    // that gains it.
    for (const auto& cell : shelf->GetListItemOnShelf()) {
      if (cell) cell->UpdateSelected(item, true);
    }
  }
}

void ShopItemPage::OnFoodSelected(const FoodItemDataPtr& food) {
  if (!food) return;
  // The preview changes even for a locked food, so it can be looked at before it is unlocked; only
  // an unlocked one becomes current.
  if (engine::Image* picture = preview.Get()) SetItemPicture(*picture, food->previewImage);
  if (ShopManager::IsItemUnlocked(*food)) {
    ShopManager::SetCurrentFood(food);
    SoundManager::PlayEquipSfx();
  } else {
    SoundManager::PlayClickSfx();
  }
  GameSystem::Log("Food selected = " + food->id, LogLevel::Debug);
  OnFoodSelectedEvent.Invoke();
}

void ShopItemPage::OnThemeSelected(const ThemeManager::ThemePtr& theme) {
  if (!theme) return;
  if (ShopManager::IsItemUnlocked(*theme)) {
    ThemeManager::SetCurrentTheme(theme, true);
    SoundManager::PlayEquipSfx();
  } else {
    SoundManager::PlayClickSfx();
  }
  GameSystem::Log("Theme selected = " + theme->id, LogLevel::Debug);
  if (engine::Image* picture = preview.Get()) picture->gameObject()->SetActive(false);
}

// Works out the rows to show, special shelves first, and fills listData for them. No value means
// the list is the same as last time and the present rows can stay, which differs from an empty
// result, which clears them.
std::optional<std::vector<ShelfType>> ShopItemPage::CountingShelfToShowTheme() {
  std::vector<ShelfType> shelves;
  // Worked out afresh, so an event shelf switched off gives its themes back to the list.
  isSpecialShelf = false;
  for (const auto& [type, shown] : handleShowSpecialShelf.value()) {
    if (!shown) continue;
    shelves.push_back(type);
    isSpecialShelf = true;
  }
  std::vector<ThemeManager::ThemePtr> themes =
      isSpecialShelf ? ThemeManager::GetListThemeItemDataWithoutEventTheme() : ThemeManager::GetListThemeItemData();
  for (const auto& entry : listThemeEvent.value()) {
    const std::string& id = entry.first;
    const int position = entry.second;
    // A negative position leaves the theme wherever the list already has it.
    if (position < 0) continue;
    ThemeManager::ThemePtr theme = ThemeManager::GetThemeDataById(id);
    if (!theme) {
      engine::Log::Error("ShopItemPage: event theme " + id + " is not in the catalogue; not shown");
      continue;
    }
    // The event places a listed theme: it moves there instead of showing twice.
    std::erase_if(themes, [&id](const ThemeManager::ThemePtr& t) { return t && t->id == id; });
    // Checked after the theme was taken out of the list. Of 6 themes with the event theme among
    // them, 5 remain: position 5 puts it at the end and 6 is refused. Negatives were skipped
    // above, so the cast cannot wrap.
    if (static_cast<std::size_t>(position) > themes.size()) {
      engine::Log::Error("ShopItemPage: event theme " + id + " at position " + std::to_string(position) +
                         " is past the " + std::to_string(themes.size()) + " themes shown; not shown");
      continue;
    }
    // Positions count in the list as it stands at this moment, so a later entry can push an
    // earlier one along.
    themes.insert(themes.begin() + position, theme);
  }
  if (CheckShelfDataChange(themes)) return std::nullopt;

  listData.assign(themes.begin(), themes.end());
  // Counted before the padding below, as CheckShelfDataChange needs the number of real themes.
  shownCount_ = listData.size();
  const int perRow = std::max(1, itemPerRow);
  // Rounds up: 7 themes at 3 per row give (7 + 2) / 3 = 3 rows, and the padding then brings
  // listData to 9. An empty list gives no rows and no padding.
  const std::size_t rows = (listData.size() + perRow - 1) / perRow;
  shelves.insert(shelves.end(), rows, ShelfType::Default);
  if (ShopItemDataPtr comingSoon = ThemeManager::GetComingSoonTheme()) {
    while (listData.size() % perRow != 0) listData.push_back(comingSoon);
  }
  return shelves;
}

bool ShopItemPage::CheckShelfDataChange(const std::vector<ThemeManager::ThemePtr>& list) const {
  // Compared with the items the list gave, not the row's padding, so an unchanged list is kept.
  if (list.size() != shownCount_ || listData.size() < shownCount_) return false;
  // The same ids in the same order count as unchanged, so a change inside an item does not by
  // itself rebuild the rows.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ShopItemDataPtr& shown = listData[i];
    if (!list[i] || !shown || list[i]->id != shown->id) return false;
  }
  return true;
}

void ShopItemPage::GenerateShopItems(const std::optional<std::vector<ShelfType>>& newListShelf) {
  if (!newListShelf) return;
  // From here the old rows are given up, even if no holder is found.
  listShelfType = *newListShelf;
  listShelfItems.clear();
  engine::Transform* holder = listShelfTransform.Get();
  if (!holder) {
    engine::Log::Error("ShopItemPage: no shelf holder; the page shows no rows");
    return;
  }
  engine::GameObject* parent = holder->gameObject();
  // Hidden at once: the old rows are destroyed at the end of the frame and must not take room.
  for (const auto& child : parent->children()) child->SetActive(false);
  parent->DestroyChildren();

  const int perRow = std::max(1, itemPerRow);
  const ShopItemDataPtr selected = ThemeManager::CurrentTheme();
  // Index in listData of the next ordinary row's first item. Event shelves do not move it.
  std::size_t start = 0;
  for (const ShelfType type : listShelfType) {
    if (type == ShelfType::EventShelfTheme) {
      // The page gives an event shelf no items; it only shows it and connects its callbacks.
      const ShelfTemplate& make = eventShelfThemeTemplate.value();
      ShopItemShelfView* shelf = make ? make(parent) : nullptr;
      if (!shelf) {
        engine::Log::Error("ShopItemPage: no event theme shelf template; the event row is left out");
        continue;
      }
      shelf->gameObject()->SetActive(true);
      WireShelf(*shelf);
      listShelfItems.emplace_back(shelf);
      continue;
    }
    if (type != ShelfType::Default) continue;
    ShopItemShelfView* shelf = shelfRowTemplate ? shelfRowTemplate(parent) : nullptr;
    if (!shelf) {
      engine::Log::Error("ShopItemPage: no shelf row template; a row is left out");
      // Skips the items of the missing row, so later rows keep their own: at 3 per row, losing the
      // second leaves out items 3 to 5 and the third still starts at 6.
      start += perRow;
      continue;
    }
    shelf->gameObject()->SetActive(true);
    std::vector<ShopItemDataPtr> items;
    // The last row may come out short when there is no coming-soon item to pad with.
    for (std::size_t i = start; i < start + perRow && i < listData.size(); ++i) items.push_back(listData[i]);
    shelf->UpdateItems(items, selected);
    WireShelf(*shelf);
    listShelfItems.emplace_back(shelf);
    start += perRow;
  }
  if (auto* rect = dynamic_cast<engine::RectTransform*>(holder)) engine::LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void ShopItemPage::WireShelf(ShopItemShelfView& shelf) {
  // The callbacks live in the shelf and look the page up on each call, so they do nothing once it
  // is gone.
  engine::Ref<ShopItemPage> self(this);
  shelf.OnItemSelect = [self](ShopItemView* cell) {
    if (ShopItemPage* page = self.Get()) page->OnSelectItem(cell);
  };
  shelf.OnItemUnlock = [self](const ShopItemDataPtr& item) {
    if (ShopItemPage* page = self.Get()) page->OnItemUnlock(item);
  };
  shelf.OnItemUnlockFailed = [self](const ShopItemDataPtr& item) {
    if (ShopItemPage* page = self.Get()) page->OnItemUnlockFailed(item);
  };
}

// Only records the setting, which is read at the next Show. There is one entry per type, and
// special shelves appear in the order in which their types were first set.
void ShopItemPage::SetSpecialShelf(ShelfType shelfType, bool isShow) {
  for (auto& [type, shown] : handleShowSpecialShelf.value()) {
    if (type == shelfType) {
      shown = isShow;
      return;
    }
  }
  handleShowSpecialShelf.emplace_back(shelfType, isShow);
}

// Also read at the next Show; setting the same id again replaces its position.
void ShopItemPage::SetThemeEventData(const std::string& id, int indexShow) {
  for (auto& [themeId, position] : listThemeEvent.value()) {
    if (themeId == id) {
      position = indexShow;
      return;
    }
  }
  listThemeEvent.emplace_back(id, indexShow);
}

void ShopItemPage::SetEventShelfThemeTemplate(ShelfTemplate shelfTemplate) {
  eventShelfThemeTemplate = std::move(shelfTemplate);
}

// Refills the catalogue list for the page's type. It is separate from listData, so the rows on
// show do not change.
void ShopItemPage::GetShopData() {
  listShopData.clear();
  switch (itemType) {
    case ListItemType::Theme:
      for (const auto& theme : ThemeManager::GetListThemeItemData()) listShopData.push_back(theme);
      break;
    case ListItemType::Food:
      for (const auto& food : ShopManager::GetListFoodItemData()) listShopData.push_back(food);
      break;
    case ListItemType::Character:
      for (const auto& cat : ShopManager::GetListCharacterDataShopScreen()) listShopData.push_back(cat);
      break;
    default: break;
  }
}

// Gives 0 for no item and for one that is not found as well as for the first, so a caller cannot
// tell these apart.
int ShopItemPage::GetIndexOfShopItemData(const ShopItemDataPtr& item) const {
  if (!item) return 0;
  // The rows show listData; the catalogue list is only filled on request and may be empty.
  const std::vector<ShopItemDataPtr>& records = listData.empty() ? listShopData : listData;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i] && records[i]->id == item->id) return static_cast<int>(i);
  }
  return 0;
}

engine::ScrollRect* ShopItemPage::GetScrollReact() const {
  return scrollRect.Get();
}

int ShopItemPage::CountBuiltCells() const {
  int count = 0;
  for (const auto& shelf : listShelfItems) {
    // A shelf already destroyed is passed over, as its reference then gives nothing.
    if (shelf) count += static_cast<int>(shelf->GetListItemOnShelf().size());
  }
  return count;
}
