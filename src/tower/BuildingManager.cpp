#include "tower/BuildingManager.h"

#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"

void BuildingManager::LoadTowerData() {
  if (loaded_) return;
  if (engine::Resources::LoadText("Data/TowerData")) {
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
