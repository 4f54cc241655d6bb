#pragma once

#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/resources/Resources.h"

// Small catalogues put in place of the built-in ones, so a test shows the few items it is about.
namespace shoptest {

inline CharacterData Cat(const std::string& id, ItemUnlockType kind = ItemUnlockType::Free, int price = 0) {
  CharacterData cat;
  cat.id = id;
  cat.skinName = id;
  cat.unlockType = kind;
  cat.price = price;
  return cat;
}

inline FoodItemData Food(const std::string& id, ItemUnlockType kind = ItemUnlockType::Free, int price = 0) {
  FoodItemData food;
  food.id = id;
  food.unlockType = kind;
  food.price = price;
  return food;
}

// Loads these cats and foods as the shop's catalogue.
inline void LoadCatalogue(std::vector<CharacterData> cats, std::vector<FoodItemData> foods = {}) {
  ListCharacterData list;
  list.groups = {CharacterGroupData{0, "Skeletons/Cat"}};
  list.listItems = std::move(cats);
  engine::Resources::SetAsset("CharacterData", std::move(list));
  ListFoodData foodList;
  foodList.listItems = std::move(foods);
  engine::Resources::SetAsset("FoodItemData", std::move(foodList));
  ShopManager::LoadCharacterData();
  ShopManager::LoadFoodItemData();
}

}  // namespace shoptest
