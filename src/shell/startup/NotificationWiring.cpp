/*
 * Points the badge hooks at the catalogue managers through small lambdas, so each count is taken
 * when a badge asks and not while wiring.
 */
#include "shell/startup/NotificationWiring.h"

#include "economy/DailyRewardManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "songs/SongManager.h"
#include "tower/BuildingManager.h"
#include "ui/base/NotificationCount.h"

void WireNotificationCounts() {
  // A reference, so the assignments land in the shared static hooks.
  NotificationCount::Hooks& hooks = NotificationCount::hooks;
  hooks.characters = [] { return ShopManager::GetNotificationForCharacter(); };
  hooks.foods = [] { return ShopManager::GetNotificationForFood(); };
  hooks.dailyRewardAvailable = [] { return DailyRewardManager::CheckDailyRewardAvailability(); };
  hooks.countNewSongs = [] { return SongManager::CountNotificationNewSong(); };
  hooks.lastNewSongTotal = [] { return SongManager::totalNewSong.value(); };
  hooks.newSongsInCategory = [](const std::string& category) {
    return SongManager::GetNumberNotificationByCategory(category);
  };
  hooks.themes = [] { return ThemeManager::CountNotificationTheme(); };
  hooks.building = [] { return BuildingManager::CountNotificationBuilding(); };
  // This runs the other way: the tower pulls its star total from the scores through its own
  // source, outside the badge hooks.
  BuildingManager::totalStarSource = [] { return ScoresManager::GetTotalStar(); };
}
