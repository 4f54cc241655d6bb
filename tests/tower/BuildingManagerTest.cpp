/*
 * Checks that a cat's floor is kept across a relaunch and that tower data flattens its floors into
 * lists in a fixed order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "economy/ShopItemData.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/GameTest.h"
#include "tower/BuildingManager.h"
#include "tower/TowerData.h"

namespace {

using BuildingManagerTest = testsupport::GameTest;

TEST_F(BuildingManagerTest, CatFloorIsStoredAndSurvivesARelaunch) {
  BuildingManager::SetCatFloor("Brown_Cat", 3);
  Relaunch();
  // Reads the raw preference key, so renaming the key would break this test. The fallback of -1
  // tells a missing value from a stored floor.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("characterSlot.floorNumber.Brown_Cat", -1), 3);
}

TEST_F(BuildingManagerTest, TowerDataListsSlotsAndDecorationsInFloorOrder) {
  EXPECT_EQ(BuildingManager::towerDataAsset.value(), nullptr);
  TowerData tower;
  EXPECT_TRUE(tower.GetAllCharacterSlotData().empty());
  for (int floor = 0; floor < 2; ++floor) {
    FloorData data;
    for (int slot = 0; slot < 2; ++slot) {
      auto cat = std::make_shared<CharacterSlotData>();
      cat->id = "slot_" + std::to_string(floor) + std::to_string(slot);
      data.characterSlots.push_back(cat);
      auto decoration = std::make_shared<DecorationData>();
      decoration->id = "deco_" + std::to_string(floor) + std::to_string(slot);
      data.decorations.push_back(decoration);
    }
    tower.floors.push_back(data);
  }
  const auto slots = tower.GetAllCharacterSlotData();
  const auto decorations = tower.GetAllDecorationData();
  ASSERT_EQ(slots.size(), 4u);
  ASSERT_EQ(decorations.size(), 4u);
  // The ids end in floor then slot, so the order is 00, 01, 10, 11: index 2 is the first slot of
  // the second floor.
  EXPECT_EQ(slots[2]->id, "slot_10");
  EXPECT_EQ(decorations[3]->id, "deco_11");
  // The test sets no item type, so these values come from the data types themselves.
  EXPECT_EQ(slots[0]->itemType, ListItemType::CharacterSlot);
  EXPECT_EQ(decorations[0]->itemType, ListItemType::Decoration);
}

}  // namespace
