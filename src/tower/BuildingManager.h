#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Shared.h"
#include "tower/TowerData.h"

// The rules of one floor: the stars that open it and whether it is offered at all.
struct FloorMetadata {
  std::string id;
  int requiredStar = 0;
  bool enabled = true;
};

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

  // True when the star total reaches the floor's required stars; false for a floor without rules.
  static bool CheckFloorUnlocked(const std::string& floorId);
  // The tower badge: 1 when a floor above the first is open, enabled and not yet visited, else 0.
  static int CountNotificationBuilding();
  static inline const std::string LAST_STAR = "building.currency.Star";
  // Remembers the star total the tower last saw (-1: the current total) and saves at once.
  static void SetLastStar(int star);

 private:
  struct State {
    bool loaded_ = false;
    std::shared_ptr<TowerData> towerDataAsset;
    std::vector<FloorMetadata> towerMetadata;
    // The player's star total; the score keeper sits beside the tower and is registered by the
    // game's wiring. Unset, no floor that needs stars is open.
    std::function<int()> totalStarSource;
  };

 public:
  // The tower's data; null until the tower data is loaded.
  static constexpr engine::Shared<&State::towerDataAsset> towerDataAsset{};
  // The floors' rules, bottom floor first; empty until the tower's metadata arrives.
  static constexpr engine::Shared<&State::towerMetadata> towerMetadata{};
  static constexpr engine::Shared<&State::totalStarSource> totalStarSource{};

 private:
  static constexpr engine::Shared<&State::loaded_> loaded_{};
};
