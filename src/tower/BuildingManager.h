#pragma once

#include <memory>
#include <string>

#include "engine/Shared.h"
#include "tower/TowerData.h"

// The tower-building meta-game's manager. The tower data arrives with the tower itself; until then
// loading reports that it cannot find it.
class BuildingManager {
 public:
  static inline const std::string CHARACTER_SLOT_FLOOR = "characterSlot.floorNumber.";

  // Loads "TowerData" unless already loaded; not awaited by its callers.
  static void LoadTowerData();
  static bool towerDataLoaded() { return loaded_; }
  // Records on which floor a cat lives, and saves.
  static void SetCatFloor(const std::string& catId, int floorNumber);

 private:
  struct State {
    bool loaded_ = false;
    std::shared_ptr<TowerData> towerDataAsset;
  };

 public:
  // The tower's data; null until the tower data is loaded.
  static constexpr engine::Shared<&State::towerDataAsset> towerDataAsset{};

 private:
  static constexpr engine::Shared<&State::loaded_> loaded_{};
};
