#include "tower/BuildingManager.h"

#include "engine/resources/Resources.h"
#include "shell/GameSystem.h"

void BuildingManager::LoadTowerData() {
  if (loaded_) return;
  if (engine::Resources::LoadText("Data/TowerData")) {
    loaded_ = true;
    GameSystem::Log("Tower Data loaded", LogLevel::Debug);
  } else {
    GameSystem::Log("Can not load TowerData", LogLevel::Error);
  }
}
