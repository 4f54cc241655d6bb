/*
 * Answers which floors are open and stores small tower records. The load flag, floor rules and
 * star source live in shared state, while cat floors and the last star total go to PlayerPrefs.
 * The badge query walks the floors and asks CheckFloorUnlocked, which compares the current star
 * total with the floor's rule.
 */
#include "tower/BuildingManager.h"

#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"
#include "ui/base/NotificationCount.h"

void BuildingManager::LoadTowerData() {
  if (loaded_) return;
  if (engine::Resources::LoadText("Data/TowerData")) {
    // Set only on success, so a failed load is tried again on the next call.
    loaded_ = true;
    // The floors and their slots come with the tower's own records.
    if (!towerDataAsset.value()) towerDataAsset = std::make_shared<TowerData>();
    GameSystem::Log("Tower Data loaded", LogLevel::Debug);
  } else {
    GameSystem::Log("Can not load TowerData", LogLevel::Error);
  }
}

void BuildingManager::SetCatFloor(const std::string& catId, int floorNumber) {
  engine::PlayerPrefs::SetInt(CHARACTER_SLOT_FLOOR + catId, floorNumber);
  engine::PlayerPrefs::Save();
}

void BuildingManager::SetLastStar(int star) {
  if (star == -1) {
    const std::function<int()>& stars = totalStarSource;
    star = stars ? stars() : 0;
  }
  engine::PlayerPrefs::SetInt(LAST_STAR, star);
  engine::PlayerPrefs::Save();
}

bool BuildingManager::CheckFloorUnlocked(const std::string& floorId) {
  for (const FloorMetadata& floor : towerMetadata.value()) {
    if (floor.id != floorId) continue;
    const std::function<int()>& stars = totalStarSource;
    // The limit is inclusive: 10 stars open a floor that requires 10. With no star source the
    // total counts as 0.
    return (stars ? stars() : 0) >= floor.requiredStar;
  }
  return false;
}

int BuildingManager::CountNotificationBuilding() {
  const std::vector<FloorMetadata>& floors = towerMetadata;
  // The bottom floor is open from the start and never counts.
  for (size_t i = 1; i < floors.size(); ++i) {
    const FloorMetadata& floor = floors[i];
    if (NotificationCount::IsNotificationCleared(NotificationType::Building, floor.id)) continue;
    if (floor.enabled && CheckFloorUnlocked(floor.id)) return 1;
  }
  GameSystem::Log("Unlocked but NOT OPENED room = 0", LogLevel::Debug);
  return 0;
}
