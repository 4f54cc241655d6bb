/*
 * Converts unlock and list item types to and from their names, and fills in the derived fields of
 * shop records: list positions, shared skeletons and a cat's floor, which is also passed on to the
 * tower.
 */
#include "economy/ShopItemData.h"

#include <array>
#include <utility>

#include "tower/BuildingManager.h"

namespace {

// Values are paired explicitly because the numbering skips 7, so position could not stand for
// value.
constexpr std::array<std::pair<ItemUnlockType, std::string_view>, 10> kUnlockNames{{
    {ItemUnlockType::Free, "Free"},
    {ItemUnlockType::Currency, "Currency"},
    {ItemUnlockType::Ads, "Ads"},
    {ItemUnlockType::Progression, "Progression"},
    {ItemUnlockType::NotAvailable, "NotAvailable"},
    {ItemUnlockType::DailyReward, "DailyReward"},
    {ItemUnlockType::RoomReward, "RoomReward"},
    {ItemUnlockType::EventAds, "EventAds"},
    {ItemUnlockType::EventReward, "EventReward"},
    {ItemUnlockType::None, "None"},
}};

// The position is the enum value, so the order must follow ListItemType; an entry inserted midway
// would shift all later ones.
constexpr std::array<std::string_view, 22> kListItemTypeNames{
    "Song",
    "File",
    "Character",
    "Food",
    "Decoration",
    "CharacterSlot",
    "Theme",
    "ImportSong",
    "ShelfItemShopCharacter",
    "ShelfItemShopFood",
    "SongEventPackageExplore",
    "SongEvent",
    "FoodEvent",
    "ShelfEventCharacter",
    "ShelfEventFood",
    "SettingHeader",
    "SettingButton",
    "SettingToggle",
    "SettingSlider",
    "SettingDropdown",
    "SettingInformation",
    "SongEventReward",
};

}  // namespace

// A value without a name comes out as its number, so 7 gives "7", which ItemUnlockTypeFromText
// does not read back.
std::string ToText(ItemUnlockType type) {
  for (const auto& [value, name] : kUnlockNames) {
    if (value == type) return std::string(name);
  }
  return std::to_string(static_cast<int>(type));
}

// The match is exact, including case: "free" gives nullopt.
std::optional<ItemUnlockType> ItemUnlockTypeFromText(std::string_view text) {
  for (const auto& [value, name] : kUnlockNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

std::optional<ListItemType> ListItemTypeFromText(std::string_view text) {
  for (size_t i = 0; i < kListItemTypeNames.size(); ++i) {
    if (kListItemTypeNames[i] == text) return static_cast<ListItemType>(i);
  }
  return std::nullopt;
}

void CharacterData::SetFloorNumberData(int number) {
  floorNumber = number;
  // The floor is filed under the cat's id, so the id must be set first.
  BuildingManager::SetCatFloor(id, number);
}

void ListCharacterData::UpdateAnimationData() {
  for (CharacterData& cat : listItems) {
    // There is no break after a match, which is what lets a later group override an earlier one.
    for (const CharacterGroupData& group : groups) {
      if (group.groupIndex == cat.groupIndex) cat.SetAnimationData(group.dataAsset);
    }
  }
}

// Must be run again after the list is reordered, since the stored indexes do not follow.
void ListCharacterData::UpdateIndex() {
  for (size_t i = 0; i < listItems.size(); ++i) listItems[i].index = static_cast<int>(i);
}

void ListShopItemData::UpdateIndex() {
  for (size_t i = 0; i < listItems.size(); ++i) listItems[i].index = static_cast<int>(i);
}
