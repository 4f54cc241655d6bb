#include "ui/base/NotificationCount.h"

#include "engine/storage/PlayerPrefs.h"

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
std::string KeyOf(NotificationType type, const std::string& id) {
  return NotificationCount::KeyNotification + ToText(type) + "." + id;
}
}  // namespace

bool NotificationCount::IsNotificationCleared(NotificationType type, const std::string& id) {
  return engine::PlayerPrefs::GetInt(KeyOf(type, id), 0) == 1;
}

void NotificationCount::ClearNotification(NotificationType type, const std::string& id) {
  engine::PlayerPrefs::SetInt(KeyOf(type, id), 1);
  engine::PlayerPrefs::Save();
}
