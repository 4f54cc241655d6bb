#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Shared.h"

// Badge kinds; the member names are part of stored keys.
enum class NotificationType {
  Character = 0,
  Achievement = 1,
  Shop = 2,
  Song = 3,
  Accessories = 4,
  Food = 5,
  DailyReward = 6,
  NewSongs = 7,
  SongCategory = 8,
  Theme = 9,
  Building = 10,
  RoomReward = 11,
};

std::string ToText(NotificationType type);

// The badge service: per kind and item, whether the player has seen the badge.
class NotificationCount {
 public:
  static inline const std::string KeyNotification = "notificationCleared.";

 private:
  struct State {
    engine::Event<> OnNotificationUpdateAll;
    engine::Event<NotificationType> OnNotificationUpdateType;
  };

 public:
  static constexpr engine::Shared<&State::OnNotificationUpdateAll> OnNotificationUpdateAll{};
  static constexpr engine::Shared<&State::OnNotificationUpdateType> OnNotificationUpdateType{};

  static bool IsNotificationCleared(NotificationType type, const std::string& id);
  static void ClearNotification(NotificationType type, const std::string& id);
  static void UpdateByNotificationType(NotificationType type) { OnNotificationUpdateType.Invoke(type); }
  static void UpdateAll() { OnNotificationUpdateAll.Invoke(); }
};
