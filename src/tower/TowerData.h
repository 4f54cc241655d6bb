#pragma once

#include <memory>
#include <string>
#include <vector>

// Records of the shop (economy/ShopItemData.h); the tower only holds them.
class CharacterSlotData;
class DecorationData;

// One floor of the tower: its cat slots and decoration slots.
struct FloorData {
  std::vector<std::shared_ptr<CharacterSlotData>> characterSlots;
  std::vector<std::shared_ptr<DecorationData>> decorations;
  std::string id{};
  std::string title{};

  // The room's name in the building events: "03_garden" for the floor F03 titled garden_room_title.
  std::string GetRoomNameForAnalytics() const { return GetRoomNameFromIdAndTitle(id, title); }
  // Empty when either is empty; else the id without its first character, "_", and the title up to
  // its first "_".
  static std::string GetRoomNameFromIdAndTitle(const std::string& id, const std::string& title);
};

// The tower's data asset.
class TowerData {
 public:
  std::vector<FloorData> floors;

  // Every character slot of every floor, in floor order.
  std::vector<std::shared_ptr<CharacterSlotData>> GetAllCharacterSlotData() const;
  // Every decoration of every floor, in floor and slot order.
  std::vector<std::shared_ptr<DecorationData>> GetAllDecorationData() const;
};
