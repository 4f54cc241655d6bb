/*
 * Keeps per-item badge flags in PlayerPrefs and drives the badge component that shows a count. The
 * static methods read and write the flags, while counts come from the registered hooks through
 * CountOf. While enabled, a badge listens to the two shared events; each leads to a fresh count
 * and then to Show, which sets the number and hides the badge at zero. The flags and the counts
 * meet nowhere in this code, so changing a flag doesn't refresh a badge until an update event is
 * raised.
 */
#include "ui/base/NotificationCount.h"

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"

// These texts go into the stored keys, so changing one makes flags saved under the old text
// unreachable. A value outside the enum gives its number.
std::string ToText(NotificationType type) {
  switch (type) {
    case NotificationType::Character: return "Character";
    case NotificationType::Achievement: return "Achievement";
    case NotificationType::Shop: return "Shop";
    case NotificationType::Song: return "Song";
    case NotificationType::Accessories: return "Accessories";
    case NotificationType::Food: return "Food";
    case NotificationType::DailyReward: return "DailyReward";
    case NotificationType::NewSongs: return "NewSongs";
    case NotificationType::SongCategory: return "SongCategory";
    case NotificationType::Theme: return "Theme";
    case NotificationType::Building: return "Building";
    case NotificationType::RoomReward: return "RoomReward";
  }
  return std::to_string(static_cast<int>(type));
}

namespace {

// Shop with id "x" gives "notificationCleared.Shop.x".
std::string ClearedKey(NotificationType type, const std::string& id) {
  return NotificationCount::KeyNotification + ToText(type) + "." + id;
}

std::string AddedKey(NotificationType type, const std::string& id) {
  return NotificationCount::KeyNotificationAdded + ToText(type) + "." + id;
}

// Calling an empty std::function throws, so an unset hook is answered with 0 here.
int Call(const std::function<int()>& count) {
  return count ? count() : 0;
}

}  // namespace

bool NotificationCount::IsNotificationCleared(NotificationType type, const std::string& id) {
  return engine::PlayerPrefs::GetInt(ClearedKey(type, id), 0) == 1;
}

void NotificationCount::ClearNotification(NotificationType type, const std::string& id) {
  if (IsNotificationCleared(type, id)) return;
  engine::PlayerPrefs::SetInt(ClearedKey(type, id), 1);
  engine::PlayerPrefs::Save();
}

// Deleting the key is enough, because a missing key reads as 0, not cleared. The "added" flag is
// left as it is.
void NotificationCount::SetNotification(NotificationType type, const std::string& id) {
  engine::PlayerPrefs::DeleteKey(ClearedKey(type, id));
  engine::PlayerPrefs::Save();
}

// Marks the item as cleared; it deletes nothing, and the "added" flag stays.
void NotificationCount::RemoveNotification(NotificationType type, const std::string& id) {
  ClearNotification(type, id);
}

bool NotificationCount::CheckAddNotification(NotificationType type, const std::string& id) {
  return engine::PlayerPrefs::GetInt(AddedKey(type, id), 0) == 1;
}

void NotificationCount::AddNotification(NotificationType type, const std::string& id) {
  if (CheckAddNotification(type, id)) return;
  engine::PlayerPrefs::SetInt(AddedKey(type, id), 1);
  engine::PlayerPrefs::Save();
}

int NotificationCount::CountOf(NotificationType type, const std::string& songCategory) {
  const Hooks& h = hooks;
  switch (type) {
    case NotificationType::Character: return Call(h.characters);
    // The shop badge is a sum: 2 characters and 3 foods show 5.
    case NotificationType::Shop: return Call(h.characters) + Call(h.foods);
    case NotificationType::Food: return Call(h.foods);
    case NotificationType::DailyReward: return h.dailyRewardAvailable && h.dailyRewardAvailable() ? 1 : 0;
    // This call has a side effect: the hook raises the NewSongs event before the caller gets its
    // total.
    case NotificationType::NewSongs: return Call(h.countNewSongs);
    case NotificationType::SongCategory: return h.newSongsInCategory ? h.newSongsInCategory(songCategory) : 0;
    case NotificationType::Theme: return Call(h.themes);
    case NotificationType::Building: return Call(h.building);
    case NotificationType::Achievement:
    case NotificationType::Song:
    case NotificationType::Accessories:
    case NotificationType::RoomReward: return 0;
  }
  // Reached when type holds a value outside the enum.
  return 0;
}

// Hides the badge until the first count, so no placeholder from the scene shows.
void NotificationCount::Awake() {
  if (engine::GameObject* b = badge.Get()) b->SetActive(false);
  if (engine::Text* n = number.Get()) n->gameObject()->SetActive(showNumber);
}

// Both handlers are added with this as owner, which is how OnDisable finds and removes them.
void NotificationCount::OnEnable() {
  OnNotificationUpdateAll->Add([this] { UpdateCount(); }, this);
  OnNotificationUpdateType->Add([this](NotificationType kind) { UpdateNotificationCountByType(kind); }, this);
  // A badge hidden while the counts changed (the home menu's new-songs badge while the song list
  // was open) would otherwise show its old count until the next event.
  UpdateCount();
}

// Counts again, since type or songCategory may have been set after OnEnable.
void NotificationCount::Start() {
  UpdateCount();
}

void NotificationCount::OnDisable() {
  OnNotificationUpdateAll->RemoveOwner(this);
  OnNotificationUpdateType->RemoveOwner(this);
}

void NotificationCount::UpdateCount() {
  Show(GetNotificationCount());
}

// The match is exact: a Shop badge answers Shop events, not Character or Food events, although it
// counts both.
void NotificationCount::UpdateNotificationCountByType(NotificationType kind) {
  if (kind != type) return;
  if (type == NotificationType::NewSongs) {
    // Counting again would raise this same recount.
    Show(Call(hooks->lastNewSongTotal));
    return;
  }
  UpdateCount();
}

void NotificationCount::ShowNotification(bool show) {
  if (engine::GameObject* b = badge.Get()) b->SetActive(show);
}

void NotificationCount::Show(int count) {
  if (engine::Text* n = number.Get()) n->SetText(std::to_string(count));
  ShowNotification(count > 0);
}
