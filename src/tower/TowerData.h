#pragma once

#include <memory>
#include <vector>

// Records of the shop (economy/ShopItemData.h); the tower only holds them.
class CharacterSlotData;
class DecorationData;

// One floor of the tower: its cat slots and decoration slots.
struct FloorData {
  std::vector<std::shared_ptr<CharacterSlotData>> characterSlots;
  std::vector<std::shared_ptr<DecorationData>> decorations;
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
