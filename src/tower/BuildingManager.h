#pragma once

#include "engine/Shared.h"

// The tower-building meta-game's manager. The tower data arrives with the tower itself; until then
// loading reports that it cannot find it.
class BuildingManager {
 public:
  // Loads "TowerData" unless already loaded; not awaited by its callers.
  static void LoadTowerData();
  static bool towerDataLoaded() { return loaded_; }

 private:
  struct State {
    bool loaded_ = false;
  };

 private:
  static constexpr engine::Shared<&State::loaded_> loaded_{};
};
