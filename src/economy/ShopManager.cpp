#include "economy/ShopManager.h"

#include "shell/GameSystem.h"

void ShopManager::ApplyShopControl(const std::string& text) {
  GameSystem::Log("ApplyShopControl:" + text, LogLevel::Debug);
  shopPricing_ = text;
}

void ShopManager::ApplyBuildingItemPricing(const std::string& text) {
  GameSystem::Log("ApplyBuildingItemPricing:" + text, LogLevel::Debug);
  buildingPricing_ = text;
}
