#include "events/SeasonalEventManager.h"

ItemUnlockType SeasonalEventManager::GetUnlockTypeEventByAds() {
  // No seasonal event is run by this build yet.
  return ItemUnlockType::None;
}
