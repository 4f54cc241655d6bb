#include "economy/DailyRewardManager.h"

#include "songs/SongManager.h"

namespace {

// The track has no claimed days or rewards stored yet, so nothing can be claimed.
bool AnyClaimAvailable() {
  return false;
}

}  // namespace

bool DailyRewardManager::CheckDailyRewardAvailability() {
  if (SongManager::isTutorial) return false;
  return AnyClaimAvailable();
}
