#pragma once

#include "economy/ShopItemData.h"

// The running seasonal event as the rest of the game asks about it.
class SeasonalEventManager {
 public:
  // The unlock kind the running event gives its advertisement items; None while no event runs.
  static ItemUnlockType GetUnlockTypeEventByAds();
};
