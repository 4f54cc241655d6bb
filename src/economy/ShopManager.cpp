/*
 * Loads the cat and food catalogues, reads and writes what the player owns, and lays remote prices
 * over both the shop and the tower. Initialize runs the start-up order: cats, foods, then prices,
 * because pricing looks its entries up in the loaded lists. Catalogue items are shared, mutable
 * objects held in static state, while ownership, progress and the current food live in PlayerPrefs
 * under keys built from item ids, and the two cats in play go through SettingManager. Queries
 * filter the shared lists afresh on each call, so they follow the stored flags without a cache to
 * refresh.
 */
#include "economy/ShopManager.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "economy/CurrencyManager.h"
#include "economy/ShopPriceControl.h"
#include "economy/ThemeManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Singleton.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Random.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "tower/BuildingManager.h"
#include "tower/TowerData.h"
#include "ui/base/NotificationCount.h"

namespace {

using Setting = SettingManager::SettingName;

bool UnlockAll() {
  return SettingManager::GetInt(Setting::UnlockAllItems) == 1;
}

bool OnIOS() {
  return engine::Application::platform() == "iOS";
}

bool IsCurrencyOrAds(const ShopItemData& item) {
  return item.unlockType == ItemUnlockType::Currency || item.unlockType == ItemUnlockType::Ads;
}

// Copies the pointers of the matching items, keeping their order. The result is a new list, but
// its items are the shared catalogue objects, so a change made through one shows everywhere. Null
// entries are dropped before the predicate sees them.
template <class T>
std::vector<std::shared_ptr<T>> Where(const std::vector<std::shared_ptr<T>>& items, auto&& keep) {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& item : items) {
    if (item && keep(*item)) out.push_back(item);
  }
  return out;
}

template <class T>
std::shared_ptr<T> FirstWhere(const std::vector<std::shared_ptr<T>>& items, auto&& match) {
  for (const auto& item : items) {
    if (item && match(*item)) return item;
  }
  return nullptr;
}

// The empty test has to come first, since an empty list has no valid index to draw. With three
// candidates the index must land on 0, 1 or 2.
template <class T>
std::shared_ptr<T> PickOne(const std::vector<std::shared_ptr<T>>& candidates) {
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Each draw is independent and takes nothing out of the candidates, so repeats are normal: one
// candidate and a count of 20 give that item 20 times. Without the empty test the result would be
// filled with nulls instead of being empty.
template <class T>
std::vector<std::shared_ptr<T>> PickMany(const std::vector<std::shared_ptr<T>>& candidates, int count) {
  std::vector<std::shared_ptr<T>> out;
  if (candidates.empty()) return out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(PickOne(candidates));
  return out;
}

// The kind a pricing entry names: nullopt (logged) for a text that names no member.
std::optional<ItemUnlockType> UnlockTypeOf(const ShopItemControl& entry) {
  std::optional<ItemUnlockType> kind = ItemUnlockTypeFromText(entry.unlockType);
  if (!kind) engine::Log::Error("Cannot convert " + entry.unlockType + " to enum ItemUnlockType");
  return kind;
}

// A remote price must not pay the player for an unlock.
bool PriceAccepted(const ShopItemControl& entry) {
  // Zero passes, so an entry can make an item cost nothing. Callers test this before writing
  // anything, which means a price of -5 leaves the item's unlock type alone as well as its price.
  if (entry.price >= 0) return true;
  engine::Log::Error("ApplyShopPriceControl: refusing the negative price " + std::to_string(entry.price) + " of " +
                     entry.id + "; keeping its own");
  return false;
}

}  // namespace

void ShopManager::Awake() {
  engine::ClaimSingleton(Instance.value(), this, true, true);
}

void ShopManager::Start() {
  // A component that did not get the singleton slot in Awake must not load the catalogues a second
  // time.
  if (Instance.Get() != this) return;
  engine::StartRoutine(this, Initialize());
}

void ShopManager::OnDestroy() {
  // A duplicate being destroyed must leave the slot to the instance that holds it.
  if (Instance.Get() == this) Instance.Reset();
}

void ShopManager::Create() {
  if (Instance) return;
  engine::GameObject::Create("ShopManager")->AddComponent<ShopManager>();
}

// Runs as a routine over several frames, so callers have to check IsInitialized before relying on
// the lists. The flag is set at the very end, after the pricing step, and it is set even when an
// asset failed to load; the lists may then be empty.
engine::Routine ShopManager::Initialize() {
  if (isInitialized) {
    engine::Log::Info("Shop already initialized.");
    co_return;
  }
  // Each catalogue gets a frame of its own, so start-up keeps drawing.
  co_await engine::NextFrame();
  LoadCharacterData();
  co_await engine::NextFrame();
  LoadFoodItemData();
  // Skipped if prices were already applied by another call, or if the remote config is not ready
  // outside the editor. In the second case shopPriceControlApplied stays false, so
  // ApplyShopControl can still be called later with the text.
  if (!shopPriceControlApplied && (RemoteConfig::IsReady || GameSystem::IsEditor())) {
    ApplyShopControl(RemoteConfig::GetStringConfig(RemoteConfig::SHOP_PRICING));
  } else {
    GameSystem::Log("Shop control already applied", LogLevel::Debug);
  }
  isInitialized = true;
  GameSystem::LogCheckpoint("ShopManager.Initialized");
}

// Builds the catalogue in the shop's fixed order and then settles the two cats in play. Ids in
// characterOrdering come first and the rest follow in asset order: an asset holding Ghost, X,
// Brown_Cat becomes Brown_Cat, Ghost, X. A missing asset leaves the catalogue empty and the cats
// in play untouched.
void ShopManager::LoadCharacterData() {
  auto asset = engine::Resources::LoadAssetShared<::ListCharacterData>("CharacterData");
  std::vector<CharacterDataPtr> catalogue;
  if (!asset) {
    engine::Log::Error("Can not load Shop Item Data");
    CharacterData = std::move(catalogue);
    return;
  }
  std::vector<CharacterDataPtr> working;
  working.reserve(asset->listItems.size());
  // Each cat is copied, so later price, index or enabled changes stay out of the loaded asset.
  for (const ::CharacterData& cat : asset->listItems) working.push_back(std::make_shared<::CharacterData>(cat));
  ListCharacterGroupData = asset->groups;

  catalogue.reserve(working.size());
  for (const std::string& id : characterOrdering) {
    auto at = std::find_if(working.begin(), working.end(), [&id](const CharacterDataPtr& c) { return c->id == id; });
    if (at == working.end()) {
      // An ordered id without a cat is logged and passed over; it leaves no gap in the catalogue.
      engine::Log::Error("not found:" + id);
      continue;
    }
    catalogue.push_back(std::move(*at));
    // The slot was just moved from and holds null, so it must go before the next search reads an
    // id through it. If two cats share an id, the first takes the ordered place and the second
    // falls in with the rest.
    working.erase(at);
  }
  for (auto& rest : working) catalogue.push_back(std::move(rest));
  CharacterData = std::move(catalogue);

  const auto& cats = CharacterData.value();
  if (cats.size() < 2) {
    engine::Log::Error("The cat catalogue holds " + std::to_string(cats.size()) +
                       " cats; the cats in play share what there is");
  }
  if (!cats.empty()) {
    // With one cat it plays both sides.
    const CharacterDataPtr& first = cats.front();
    const CharacterDataPtr& second = cats.size() > 1 ? cats[1] : cats.front();
    // The defaults go in before GetCurrentCharacter reads the same two settings.
    SettingManager::SetDefault(Setting::LeftCharacter, first->id);
    SettingManager::SetDefault(Setting::RightCharacter, second->id);
    leftCharacter = GetCurrentCharacter(true);
    // GetCurrentCharacter yields null when the stored id matches no cat in the catalogue, for
    // instance one that has been taken out. The default cat then fills the side, while the stored
    // id is left as it is.
    if (!leftCharacter.value()) leftCharacter = first;
    rightCharacter = GetCurrentCharacter(false);
    if (!rightCharacter.value()) rightCharacter = second;
  }
}

// Adds to the food list instead of replacing it, unlike the cat loader, so a second call would
// list each food twice. Initialize's early return keeps a finished start-up from doing that.
void ShopManager::LoadFoodItemData() {
  auto asset = engine::Resources::LoadAssetShared<::ListFoodData>("FoodItemData");
  if (!asset) {
    engine::Log::Error("Can not load Shop Item Data");
    return;
  }
  auto& foods = ListFoodData.value();
  for (const FoodItemData& food : asset->listItems) foods.push_back(std::make_shared<FoodItemData>(food));
  LoadCurrentFood();
}

// Prefers the stored food, then whatever is already current, then the first in the list. A stored
// id that matches nothing does not clear the current food. UpdateListFood calls this again because
// a food that arrives late may be the one the player had chosen.
void ShopManager::LoadCurrentFood() {
  if (engine::PlayerPrefs::HasKey(CURRENT_FOOD)) {
    if (FoodItemDataPtr stored = GetFoodItemById(engine::PlayerPrefs::GetString(CURRENT_FOOD))) currentFood = stored;
  }
  if (!currentFood.value() && !ListFoodData->empty()) currentFood = ListFoodData->front();
}

CharacterDataPtr ShopManager::GetItemDataById(const std::string& id) {
  return FirstWhere(CharacterData.value(), [&id](const ::CharacterData& c) { return c.id == id; });
}

FoodItemDataPtr ShopManager::GetFoodItemById(const std::string& foodId) {
  return FirstWhere(ListFoodData.value(), [&foodId](const FoodItemData& f) { return f.id == foodId; });
}

CharacterDataPtr ShopManager::GetComingSoonCharacterData() {
  return FirstWhere(CharacterData.value(),
                    [](const ::CharacterData& c) { return c.unlockType == ItemUnlockType::NotAvailable; });
}

FoodItemDataPtr ShopManager::GetComingSoonFood() {
  return FirstWhere(ListFoodData.value(),
                    [](const FoodItemData& f) { return f.unlockType == ItemUnlockType::NotAvailable; });
}

CharacterDataPtr ShopManager::GetProgressionItem() {
  return FirstWhere(CharacterData.value(), [](const ::CharacterData& c) {
    // A cat priced 10 with a counter of 9 still qualifies; at 10 it is complete and the search
    // moves on to the next one.
    return c.unlockType == ItemUnlockType::Progression && GetProgression(c) < c.price;
  });
}

// Returns the whole catalogue of the kind as base pointers, hidden items included. Kinds other
// than Character and Food give an empty list.
std::vector<std::shared_ptr<ShopItemData>> ShopManager::GetShopItemData(ListItemType itemType) {
  std::vector<std::shared_ptr<ShopItemData>> out;
  if (itemType == ListItemType::Character) out.assign(CharacterData->begin(), CharacterData->end());
  if (itemType == ListItemType::Food) out.assign(ListFoodData->begin(), ListFoodData->end());
  return out;
}

std::vector<CharacterDataPtr> ShopManager::GetListCharacterDataShopScreen() {
  return Where(CharacterData.value(), [](const ::CharacterData& c) { return IsItemVisible(c); });
}

std::vector<CharacterDataPtr> ShopManager::GetListCharacterDataBuildingCharacterPanel() {
  return GetListCharacterDataShopScreen();
}

std::vector<CharacterDataPtr> ShopManager::GetListCharacterDataShopScreenWithoutEventCharacter() {
  return GetListCharacterDataShopScreen();
}

std::vector<FoodItemDataPtr> ShopManager::GetListFoodItemData() {
  return Where(ListFoodData.value(), [](const FoodItemData& f) { return IsItemVisible(f); });
}

std::vector<FoodItemDataPtr> ShopManager::GetListFoodItemDataWithoutEventData() {
  return GetListFoodItemData();
}

std::vector<CharacterDataPtr> ShopManager::GetUnlockedCharacters() {
  return Where(CharacterData.value(), [](const ::CharacterData& c) { return IsItemUnlocked(c); });
}

std::vector<FoodItemDataPtr> ShopManager::GetUnlockedFood() {
  return Where(ListFoodData.value(), [](const FoodItemData& f) { return IsItemUnlocked(f); });
}

std::vector<CharacterDataPtr> ShopManager::GetUnlockedCharactersInData() {
  return Where(CharacterData.value(), [](const ::CharacterData& c) { return IsItemUnlockedInData(c); });
}

std::vector<FoodItemDataPtr> ShopManager::GetUnlockedFoodInData() {
  return Where(ListFoodData.value(), [](const FoodItemData& f) { return IsItemUnlockedInData(f); });
}

std::vector<CharacterDataPtr> ShopManager::GetDailyRewardCharacters() {
  return Where(CharacterData.value(),
               [](const ::CharacterData& c) { return c.unlockType == ItemUnlockType::DailyReward; });
}

std::vector<CharacterDataPtr> ShopManager::GetListCharacterByListIds(const std::vector<std::string>& arrayCharacterId) {
  std::vector<CharacterDataPtr> out;
  for (const std::string& id : arrayCharacterId) {
    for (const CharacterDataPtr& c : CharacterData.value()) {
      if (c->id == id) out.push_back(c);
    }
  }
  return out;
}

std::vector<CharacterDataPtr> ShopManager::GetListCharacterByUniqueIds(
    const std::vector<std::string>& listCharacterId) {
  std::vector<CharacterDataPtr> out;
  for (const std::string& id : listCharacterId) {
    for (const CharacterDataPtr& c : CharacterData.value()) {
      // Compares pointers, not ids, so a repeated id adds nothing new, yet two separate cats
      // sharing one id are both kept.
      if (c->id == id && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  }
  return out;
}

std::vector<FoodItemDataPtr> ShopManager::GetListFoodByListIds(const std::vector<std::string>& arrayFoodId) {
  std::vector<FoodItemDataPtr> out;
  for (const std::string& id : arrayFoodId) {
    for (const FoodItemDataPtr& f : ListFoodData.value()) {
      if (f->id == id) out.push_back(f);
    }
  }
  return out;
}

// The unlock-all setting wins over everything, then the Free type, then the stored flag. Free is
// set aside for decorations, which need the stored flag.
bool ShopManager::IsItemUnlocked(const ShopItemData& itemData, bool isDecoration) {
  if (UnlockAll()) return true;
  if (itemData.unlockType == ItemUnlockType::Free && !isDecoration) return true;
  return engine::PlayerPrefs::GetInt(ITEM_UNLOCK + itemData.id, 0) == 1;
}

// Reads the stored flag alone. A Free cat that was never explicitly unlocked is owned for
// IsItemUnlocked but not here, and the unlock-all setting has no effect; the decoration argument
// is ignored.
bool ShopManager::IsItemUnlockedInData(const ShopItemData& itemData, bool) {
  return engine::PlayerPrefs::GetInt(ITEM_UNLOCK + itemData.id, 0) == 1;
}

bool ShopManager::IsItemVisible(const ShopItemData& itemData) {
  bool shown = itemData.enabled;
  if (shown && OnIOS()) {
    // The platform switch exists on cats alone, so the cast gives null for a food and leaves its
    // enabled flag to decide.
    if (const auto* cat = dynamic_cast<const ::CharacterData*>(&itemData)) shown = !cat->disabledOnIOS;
  }
  // Ownership or a counter above zero keeps an item listed after it is switched off, so players do
  // not lose sight of what they have. Free items and the unlock-all setting count as owned through
  // IsItemUnlocked.
  return shown || IsItemUnlocked(itemData) || GetProgression(itemData) > 0;
}

int ShopManager::GetProgression(const ShopItemData& itemData) {
  return engine::PlayerPrefs::GetInt(ITEM_PROGRESSION + itemData.id, 0);
}

void ShopManager::SetProgression(const ShopItemData& itemData, int value) {
  engine::PlayerPrefs::SetInt(ITEM_PROGRESSION + itemData.id, value);
  engine::PlayerPrefs::Save();
}

// Takes an id, not an item, so a counter can be dropped for something no longer in the catalogue.
// The next read gives 0.
void ShopManager::DeleteProgression(const std::string& itemId) {
  engine::PlayerPrefs::DeleteKey(ITEM_PROGRESSION + itemId);
  engine::PlayerPrefs::Save();
}

namespace {
// Only cats and foods report their unlock here; the tower and the themes send their own events.
void SendUnlockEvent(const ShopItemData& itemData, const std::map<std::string, std::string>* extraParams) {
  if (itemData.itemType == ListItemType::Character || itemData.itemType == ListItemType::Food)
    AnalyticsManager::SendEventOnShopItemUnlock(itemData, extraParams);
}
}  // namespace

void ShopManager::UnlockItem(const ShopItemData& itemData, const std::map<std::string, std::string>& extraParams) {
  // Event logging is off for the inner call, because the line below sends the event with the extra
  // parameters; leaving it on would report the unlock twice.
  UnlockItem(itemData, false, true);
  SendUnlockEvent(itemData, &extraParams);
}

void ShopManager::UnlockItem(const ShopItemData& itemData, bool logEvent, bool invokeEvent) {
  GameSystem::Log("shop_unlock, shop_item_unlock " + itemData.id, LogLevel::Debug);
  // Stored before the announcement: listeners rebuild their lists from the stored flags.
  engine::PlayerPrefs::SetInt(ITEM_UNLOCK + itemData.id, 1);
  engine::PlayerPrefs::Save();
  if (invokeEvent) OnItemUnlocked->Invoke(itemData);
  if (logEvent) SendUnlockEvent(itemData, nullptr);
}

// Stores the same flag as UnlockItem but raises no OnItemUnlocked and sends no analytics event, so
// listeners do not hear of the change.
void ShopManager::UnlockItemWithoutClearNotification(const ShopItemData& itemData) {
  engine::PlayerPrefs::SetInt(ITEM_UNLOCK + itemData.id, 1);
  engine::PlayerPrefs::Save();
}

// Removes the flag but keeps the progress counter. A Free item still reads as unlocked afterwards,
// since its type alone is enough for IsItemUnlocked.
void ShopManager::ClearUnlockedItem(const ShopItemData& itemData) {
  engine::PlayerPrefs::DeleteKey(ITEM_UNLOCK + itemData.id);
  engine::PlayerPrefs::Save();
}

// Looks the cat up by the stored setting and also overwrites the cached side with the result, null
// included. LoadCharacterData depends on this order: it calls here first and fills in a default
// cat afterwards.
CharacterDataPtr ShopManager::GetCurrentCharacter(bool isLeft) {
  const std::string id = SettingManager::GetString(isLeft ? Setting::LeftCharacter : Setting::RightCharacter);
  CharacterDataPtr found = GetItemDataById(id);
  if (isLeft) {
    leftCharacter = found;
  } else {
    rightCharacter = found;
  }
  return found;
}

void ShopManager::SetCurrentCharacter(const CharacterDataPtr& characterData, bool isLeft) {
  if (!characterData) {
    GameSystem::Log("SetCurrentCharacter: no cat given; the side keeps its cat", LogLevel::Error);
    return;
  }
  if (isLeft) {
    leftCharacter = characterData;
  } else {
    rightCharacter = characterData;
  }
  SettingManager::SetString(isLeft ? Setting::LeftCharacter : Setting::RightCharacter, characterData->id);
}

// The incoming value of isLeft is ignored; it is an output that tells the caller which side was
// chosen.
void ShopManager::UpdateCurrentCharacter(const CharacterDataPtr& characterData, bool& isLeft, CatIndex catIndex) {
  switch (catIndex) {
    case CatIndex::Left: isLeft = true; break;
    case CatIndex::Right: isLeft = false; break;
    default: isLeft = IsSelectLeft(); break;
  }
  // Stores the opposite of the side just used, after explicit choices too. Starting from the
  // default, None gives left, then right, then left; an explicit Right makes the next None go
  // left.
  SetIsSelectLeft(!isLeft);
  OnCharacterUpdated->Invoke(characterData, isLeft);
}

bool ShopManager::IsSelectLeft() {
  return engine::PlayerPrefs::GetInt(CHARACTER_FLIP_FLOP, 1) == 1;
}

void ShopManager::SetIsSelectLeft(bool value) {
  // Reaches the disk with the next save.
  engine::PlayerPrefs::SetInt(CHARACTER_FLIP_FLOP, value ? 1 : 0);
}

void ShopManager::SetCurrentFood(const FoodItemDataPtr& food) {
  if (!food) {
    GameSystem::Log("SetCurrentFood: no food given; the current food stays", LogLevel::Error);
    return;
  }
  currentFood = food;
  engine::PlayerPrefs::SetString(CURRENT_FOOD, food->id);
  engine::PlayerPrefs::Save();
}

// Returns the stored id without checking that such a food is loaded, so it can differ from
// CurrentFood()'s id. With nothing stored it is the first food's id, or empty when there are no
// foods.
std::string ShopManager::GetCurrentFoodId() {
  const std::string fallback = ListFoodData->empty() ? std::string() : ListFoodData->front()->id;
  return engine::PlayerPrefs::GetString(CURRENT_FOOD, fallback);
}

NotificationType ShopManager::GetNotificationType(const ShopItemData& itemData) {
  switch (itemData.itemType) {
    case ListItemType::Character: return NotificationType::Character;
    case ListItemType::Theme: return NotificationType::Theme;
    default: return NotificationType::Food;
  }
}

// Decides whether an item earns a badge. The cheap exits come first: a badge the player has
// cleared, an owned item and a switched-off item never show one, whatever their unlock type.
bool ShopManager::CheckNotification(const ShopItemData& itemData) {
  if (NotificationCount::IsNotificationCleared(GetNotificationType(itemData), itemData.id)) return false;
  // An owned item has nothing new to offer, themes included.
  const bool owned =
      itemData.itemType == ListItemType::Theme ? ThemeManager::IsThemeUnlocked(itemData.id) : IsItemUnlocked(itemData);
  if (owned || !itemData.enabled) return false;
  switch (itemData.unlockType) {
    // The badge means the item can be bought now: at a price of 100, a balance of 100 shows it and
    // 99 does not.
    case ItemUnlockType::Currency: return CurrencyManager::GetCurrencyValue(CurrencyType::Coin) >= itemData.price;
    case ItemUnlockType::Ads: return true;
    // The counterpart of GetProgressionItem: this holds once the counter has reached the price,
    // that one while it is still below.
    case ItemUnlockType::Progression: return GetProgression(itemData) >= itemData.price;
    case ItemUnlockType::RoomReward: return ThemeManager::IsAvailableTheme(itemData.id);
    default: return false;
  }
}

int ShopManager::GetNotificationForCharacter() {
  return static_cast<int>(std::count_if(CharacterData->begin(), CharacterData->end(),
                                        [](const CharacterDataPtr& c) { return CheckNotification(*c); }));
}

int ShopManager::GetNotificationForFood() {
  return static_cast<int>(std::count_if(ListFoodData->begin(), ListFoodData->end(),
                                        [](const FoodItemDataPtr& f) { return CheckNotification(*f); }));
}

// Offers a cat the player lacks, can see, and could get for currency or by watching ads. Cats tied
// to other routes, such as daily rewards or progression, stay out of the draw.
CharacterDataPtr ShopManager::GetRandomCharacterForEvent() {
  return PickOne(Where(CharacterData.value(), [](const ::CharacterData& c) {
    return !IsItemUnlocked(c) && IsItemVisible(c) && IsCurrencyOrAds(c);
  }));
}

FoodItemDataPtr ShopManager::GetRandomFoodForEvent() {
  return PickOne(Where(ListFoodData.value(), [](const FoodItemData& f) {
    return !IsItemUnlocked(f) && IsItemVisible(f) && IsCurrencyOrAds(f);
  }));
}

// Cats of any unlock type qualify here, unlike in the single pick above. The list holds
// kRandomEventPicks entries with possible repeats, or none when no cat qualifies.
std::vector<CharacterDataPtr> ShopManager::GetListRandomCharacterForEvent() {
  return PickMany(
      Where(CharacterData.value(), [](const ::CharacterData& c) { return !IsItemUnlocked(c) && IsItemVisible(c); }),
      kRandomEventPicks);
}

std::vector<FoodItemDataPtr> ShopManager::GetListRandomFoodForEvent() {
  return PickMany(
      Where(ListFoodData.value(),
            [](const FoodItemData& f) { return !IsItemUnlocked(f) && IsItemVisible(f) && IsCurrencyOrAds(f); }),
      kRandomEventPicks);
}

void ShopManager::UpdateListCharacterData(const ::ListCharacterData& listDataUpdate) {
  auto& cats = CharacterData.value();
  for (const ::CharacterData& update : listDataUpdate.listItems) {
    bool replaced = false;
    for (CharacterDataPtr& cat : cats) {
      if (cat->id != update.id) continue;
      // Puts a new object in the slot, so pointers taken earlier, including leftCharacter and
      // rightCharacter, go on holding the previous data until the cat is looked up again. All
      // fields come from the update, price and index among them.
      cat = std::make_shared<::CharacterData>(update);
      replaced = true;
    }
    // Appending waits until the inner loop is over, because push_back may move the storage that
    // loop is walking. A later update with the same id then finds this new cat and replaces it.
    if (!replaced) cats.push_back(std::make_shared<::CharacterData>(update));
  }
  auto& groups = ListCharacterGroupData.value();
  for (const CharacterGroupData& update : listDataUpdate.groups) {
    bool replaced = false;
    for (CharacterGroupData& group : groups) {
      if (group.groupIndex != update.groupIndex) continue;
      group = update;
      replaced = true;
    }
    if (!replaced) groups.push_back(update);
  }
}

void ShopManager::UpdateListFood(const ::ListFoodData& listDataUpdate) {
  auto& foods = ListFoodData.value();
  std::vector<std::string> known;
  known.reserve(foods.size());
  for (const FoodItemDataPtr& f : foods) known.push_back(f->id);
  bool appended = false;
  for (const FoodItemData& update : listDataUpdate.listItems) {
    // A food already in the list is left exactly as it is, so prices applied to it earlier survive
    // the merge.
    if (std::find(known.begin(), known.end(), update.id) != known.end()) continue;
    foods.push_back(std::make_shared<FoodItemData>(update));
    appended = true;
  }
  if (appended) LoadCurrentFood();
}

void ShopManager::SortCharactersByIndex() {
  auto& cats = CharacterData.value();
  // The sort is stable, so cats with equal indexes keep their present order: A with 0, B with 3
  // and C with 0 become A, C, B. It replaces the characterOrdering order with one based purely on
  // index.
  std::stable_sort(cats.begin(), cats.end(),
                   [](const CharacterDataPtr& a, const CharacterDataPtr& b) { return a->index < b->index; });
}

void ShopManager::ApplyShopControl(const std::string& controlData) {
  GameSystem::LogCheckpoint("ApplyShopControl start");
  // Returns before the applied flag is set, so a later call with real text still takes effect. The
  // other ways out of this method all set it.
  if (controlData.empty()) {
    GameSystem::LogCheckpoint("ApplyShopControl skipped due to control data is null or empty");
    return;
  }
  try {
    std::optional<ShopPriceControl> control = engine::FromJsonText<ShopPriceControl>(controlData, "shop_pricing");
    if (!control) {
      GameSystem::LogCheckpoint("ApplyShopControl skipped due to pricing data is null or empty");
      shopPriceControlApplied = true;
      return;
    }
    bool sort = false;
    for (const ShopItemControl& entry : control->items) {
      for (const CharacterDataPtr& cat : CharacterData.value()) {
        if (cat->id != entry.id) continue;
        if (entry.enabled) cat->enabled = true;
        // If an entry sets both flags, disabled wins because it is written last; with neither set,
        // the cat keeps its state.
        if (entry.disabled) cat->enabled = false;
        if (!entry.unlockType.empty()) {
          // Type and price change together or not at all, since a price has no fixed meaning
          // without its type: Currency compares it with coins, Progression with a counter.
          if (std::optional<ItemUnlockType> kind = UnlockTypeOf(entry); kind && PriceAccepted(entry)) {
            cat->unlockType = *kind;
            cat->price = entry.price;
          }
        }
        // An index of zero or below counts as not given and leaves the cat's place alone.
        if (entry.index > 0) {
          cat->index = entry.index;
          sort = true;
        }
        engine::Log::Warning("ApplyShopPriceControl:" + entry.id);
      }
      // Sorting has to wait until the loop over the cats has ended, as it reorders the very list
      // being walked.
      if (sort) SortCharactersByIndex();
      for (const FoodItemDataPtr& food : ListFoodData.value()) {
        if (food->id != entry.id) continue;
        if (entry.unlockType.empty()) {
          // Without a kind a food keeps its own; only a price given with the entry changes it.
          engine::Log::Error("Cannot convert " + entry.unlockType + " to enum ItemUnlockType");
          // With no type given, zero reads as no price, so a food can be made to cost nothing only
          // by an entry that names a type.
          if (entry.price > 0) food->price = entry.price;
        } else if (std::optional<ItemUnlockType> kind = UnlockTypeOf(entry); kind && PriceAccepted(entry)) {
          food->unlockType = *kind;
          food->price = entry.price;
        }
        engine::Log::Warning("ApplyShopPriceControl:" + entry.id);
      }
    }
    GameSystem::LogCheckpoint("ApplyShopControl finished");
  } catch (const std::exception& e) {
    GameSystem::LogCheckpoint(std::string("ApplyShopPriceControl error:") + e.what());
  }
  // Also reached after an exception, so text that failed to parse counts as applied. Entries
  // handled before the failure keep their changes.
  shopPriceControlApplied = true;
}

void ShopManager::ApplyBuildingItemPricing(const std::string& controlData) {
  if (buildingPricingApplied || !Instance) return;
  std::shared_ptr<TowerData> tower = BuildingManager::towerDataAsset.value();
  if (!tower) {
    // Tried again on the next visit to the tower.
    GameSystem::LogCheckpoint("ApplyBuildingItemPricing error: the tower data is not loaded");
    return;
  }
  // The detailed report is tied to the admin setting, as it searches and logs whole lists of ids.
  ApplyBuildingItemPricing(*tower, controlData, SettingManager::GetBool(Setting::AdminMode));
  // Set whatever the outcome, empty text included, because the overload returns normally on empty
  // text and catches standard exceptions itself. Further calls then do nothing.
  buildingPricingApplied = true;
}

// Writes types and prices straight into the given tower's slots and decorations, then optionally
// reports which ids were changed and which were not. It neither reads nor sets the once-only flag,
// so the caller controls repetition.
void ShopManager::ApplyBuildingItemPricing(TowerData& towerData, const std::string& controlData, bool report) {
  GameSystem::LogCheckpoint("ApplyBuildingItemPricing start");
  if (controlData.empty()) {
    GameSystem::LogCheckpoint("ApplyBuildingItemPricing skipped due to control data is null or empty");
    return;
  }
  try {
    std::optional<ShopPriceControl> control = engine::FromJsonText<ShopPriceControl>(controlData, "building_pricing");
    const auto slots = towerData.GetAllCharacterSlotData();
    const auto decorations = towerData.GetAllDecorationData();
    std::vector<std::string> processed;
    if (!control) {
      GameSystem::LogCheckpoint("ApplyBuildingItemPricing skipped due to no pricing data");
    } else {
      const auto apply = [&processed](auto& items, const ShopItemControl& entry) {
        bool found = false;
        for (const auto& item : items) {
          if (!item || item->id != entry.id) continue;
          // Marks a matching id before the entry is judged. A known item with a refused price is
          // therefore not reported as missing, but it is absent from the processed list and shows
          // up among those not processed.
          found = true;
          std::optional<ItemUnlockType> kind = ItemUnlockTypeFromText(entry.unlockType);
          if (!kind || !PriceAccepted(entry)) continue;
          item->unlockType = *kind;
          item->price = entry.price;
          processed.push_back(entry.id);
        }
        return found;
      };
      for (const ShopItemControl& entry : control->items) {
        bool found = false;
        // The item type picks the list to search, so a slot and a decoration may share an id
        // without one entry touching both. An entry with any other type matches nothing.
        if (entry.itemType == "CharacterSlot") found = apply(slots, entry);
        if (entry.itemType == "Decoration") found = apply(decorations, entry);
        if (!found && report) engine::Log::Error("item id not found:" + entry.id);
      }
    }
    if (!report) {
      GameSystem::LogCheckpoint("ApplyBuildingItemPricing finished");
      return;
    }
    engine::Log::Warning("ApplyBuildingItemPricing completed");
    std::string done = "ApplyBuilding: processed:" + std::to_string(processed.size());
    for (const std::string& id : processed) done += "\n" + id;
    engine::Log::Info(done);
    std::vector<std::string> missed;
    // Gathers ids that no entry changed, each one once even if several items share it. With no
    // pricing data at all, every id ends up here.
    const auto collect = [&](const auto& items) {
      for (const auto& item : items) {
        if (!item) continue;
        const bool seen = std::find(processed.begin(), processed.end(), item->id) != processed.end() ||
                          std::find(missed.begin(), missed.end(), item->id) != missed.end();
        if (!seen) missed.push_back(item->id);
      }
    };
    collect(slots);
    collect(decorations);
    if (!missed.empty()) {
      std::string text = "ApplyBuilding: not processed:" + std::to_string(missed.size());
      for (const std::string& id : missed) text += "\n" + id;
      engine::Log::Warning(text);
    }
    GameSystem::LogCheckpoint("ApplyBuildingItemPricing finished");
  } catch (const std::exception& e) {
    GameSystem::LogCheckpoint(std::string("ApplyBuildingItemPricing error:") + e.what());
  }
}

// A missing resource becomes empty text, which ApplyBuildingItemPricing skips, leaving the tower's
// own prices in place.
std::string ShopManager::LoadBuildingControl() {
  return engine::Resources::LoadText("Json/BuildingItemPricing").value_or(std::string());
}
