#pragma once

#include <string>

#include "engine/Shared.h"

// The shop catalogue: items, themes and their prices. Until the catalogue is built it only keeps
// the remote pricing texts it is handed.
class ShopManager {
 private:
  struct State {
    bool initialized = false;
    std::string shopPricing;
    std::string buildingPricing;
  };

 public:
  static bool IsInitialized() { return initialized; }
  // The remote shop prices ("shop_pricing").
  static void ApplyShopControl(const std::string& text);
  // The remote tower prices ("building_pricing").
  static void ApplyBuildingItemPricing(const std::string& text);

 private:
  static constexpr engine::Shared<&State::initialized> initialized{};
  static constexpr engine::Shared<&State::shopPricing> shopPricing_{};
  static constexpr engine::Shared<&State::buildingPricing> buildingPricing_{};
};
