#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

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

// A red badge with a count, and the small service behind it: per kind and item, whether the
// player has seen the item's badge ("cleared") and whether it was ever flagged as new ("added").
class NotificationCount : public engine::Component {
 public:
  static inline const std::string KeyNotification = "notificationCleared.";
  static inline const std::string KeyNotificationAdded = "notificationAdded.";

  // The catalogues that know the counts sit above the badges; the game's wiring registers them.
  // A count left unset is 0.
  struct Hooks {
    std::function<int()> characters;  // cats whose badge counts
    std::function<int()> foods;       // foods whose badge counts
    std::function<bool()> dailyRewardAvailable;
    // Recounts the new songs over the whole catalogue; the catalogue then raises the NewSongs
    // recount itself.
    std::function<int()> countNewSongs;
    // The catalogue's last computed total, read when answering that recount.
    std::function<int()> lastNewSongTotal;
    std::function<int(const std::string& category)> newSongsInCategory;
    std::function<int()> themes;
    std::function<int()> building;  // 1 when an opened tower floor waits to be visited
  };

 private:
  struct State {
    engine::Event<> OnNotificationUpdateAll;
    engine::Event<NotificationType> OnNotificationUpdateType;
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::OnNotificationUpdateAll> OnNotificationUpdateAll{};
  static constexpr engine::Shared<&State::OnNotificationUpdateType> OnNotificationUpdateType{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  // Scene data.
  NotificationType type = NotificationType::Character;
  bool showNumber = true;
  engine::Ref<engine::GameObject> badge;
  std::string songCategory;
  engine::Ref<engine::Text> number;

  static bool IsNotificationCleared(NotificationType type, const std::string& id);
  // Stores and saves only the first time.
  static void ClearNotification(NotificationType type, const std::string& id);
  // The item counts as unseen again.
  static void SetNotification(NotificationType type, const std::string& id);
  static void RemoveNotification(NotificationType type, const std::string& id);
  static bool CheckAddNotification(NotificationType type, const std::string& id);
  // Stores and saves only the first time.
  static void AddNotification(NotificationType type, const std::string& id);
  static void UpdateByNotificationType(NotificationType type) { OnNotificationUpdateType.Invoke(type); }
  static void UpdateAll() { OnNotificationUpdateAll.Invoke(); }
  // The count of a kind; songCategory only matters for SongCategory.
  static int CountOf(NotificationType type, const std::string& songCategory = {});

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void UpdateCount();
  void UpdateNotificationCountByType(NotificationType kind);
  void ShowNotification(bool show);
  void SetSongCategoryNotificationCount(const std::string& category) { songCategory = category; }
  int GetNotificationCount() const { return CountOf(type, songCategory); }

 private:
  void Show(int count);
};
