#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonRecord.h"

// One remote change of an item: a missing field keeps its default (0, false, no text).
struct ShopItemControl {
  static constexpr const char* ITEM_TYPE_CHARACTER = "Character";
  static constexpr const char* ITEM_TYPE_FOOD = "Food";
  static constexpr const char* UNLOCK_FREE = "Free";
  static constexpr const char* UNLOCK_AD = "Ads";
  static constexpr const char* UNLOCK_CURRENCY = "Currency";
  static constexpr const char* UNLOCK_PROGRESSION = "Progression";

  std::string id;
  // Above 0 it becomes the item's sort index.
  int index = 0;
  // An ItemUnlockType member name.
  std::string unlockType;
  int price = 0;
  // A ListItemType member name; only the tower pricing reads it.
  std::string itemType;
  bool enabled = false;
  // Wins over enabled.
  bool disabled = false;

  static constexpr auto jsonFields = std::make_tuple(
      engine::JsonField("id", &ShopItemControl::id), engine::JsonField("index", &ShopItemControl::index),
      engine::JsonField("unlockType", &ShopItemControl::unlockType),
      engine::JsonField("price", &ShopItemControl::price), engine::JsonField("itemType", &ShopItemControl::itemType),
      engine::JsonField("enabled", &ShopItemControl::enabled),
      engine::JsonField("disabled", &ShopItemControl::disabled));
};

// The remote pricing text of "shop_pricing" and "building_pricing".
struct ShopPriceControl {
  std::vector<ShopItemControl> items;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("items", &ShopPriceControl::items));
};
