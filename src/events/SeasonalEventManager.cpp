#include "events/SeasonalEventManager.h"

void SeasonalEventManager::Awake() {
  // The first runner stays the one runner.
  if (!Instance.Get()) Instance = engine::Ref<SeasonalEventManager>(this);
}

void SeasonalEventManager::OnDestroy() {
  if (Instance.Get() == this) Instance = engine::Ref<SeasonalEventManager>();
}

ItemUnlockType SeasonalEventManager::GetUnlockTypeEventByAds() {
  // No seasonal event gives advertisement items yet.
  return ItemUnlockType::None;
}
