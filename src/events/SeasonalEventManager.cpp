/*
 * Keeps one seasonal runner registered and lets testers shift, end or wipe the event it holds. A
 * command that goes through ends by raising OnDebugViewRefresh, so listeners read the event after
 * it has changed. A change of the seasonal settings raises the same signal, but only while the
 * component is enabled.
 */
#include "events/SeasonalEventManager.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Calendar.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

namespace {
// The error is logged in any case; the popup comes on top when a handler is set.
void ShowError(const std::string& message) {
  engine::Log::Error(message);
  if (SeasonalEventManager::showError.value()) SeasonalEventManager::showError.value()("Error", message);
}
}  // namespace

void SeasonalEventManager::Awake() {
  // The first runner stays the one runner.
  if (!Instance.Get()) Instance = engine::Ref<SeasonalEventManager>(this);
}

void SeasonalEventManager::OnDestroy() {
  // A second runner that is destroyed must not unregister the first, hence the comparison.
  if (Instance.Get() == this) Instance = engine::Ref<SeasonalEventManager>();
}

void SeasonalEventManager::Initialize() {
  IsInitialized = true;
  RefreshDebugView();
}

void SeasonalEventManager::OnEnable() {
  settingsHandle_ = SettingManager::OnSettingsGroupChanged.Add([](SettingButtonName group) {
    if (group == SettingButtonName::SeasonalSettings) RefreshDebugView();
  });
}

void SeasonalEventManager::OnDisable() {
  SettingManager::OnSettingsGroupChanged.Remove(settingsHandle_);
  settingsHandle_ = 0;
}

void SeasonalEventManager::RefreshDebugView() {
  OnDebugViewRefresh.Invoke();
}

ItemUnlockType SeasonalEventManager::GetUnlockTypeEventByAds() {
  // No seasonal event gives advertisement items yet.
  return ItemUnlockType::None;
}

void SeasonalEventManager::SetEventExpiredInSeconds(int seconds) {
  AbstractSeasonalEvent* event = _seasonalEvent.get();
  if (!event) {
    ShowError("No active seasonal event");
    return;
  }
  const std::string id = event->GetEventId().value_or(event->ClassName());
  if (!event->seasonalEventData) {
    ShowError("Event " + id + " has no data");
    return;
  }
  SeasonalEventData& data = *event->seasonalEventData;
  const long long endAt = engine::Calendar::UnixTimeMs() + static_cast<long long>(seconds) * 1000;
  // The end is start plus duration, so the start moves and the duration stays. With a duration of
  // 60000 ms, 10 seconds and a clock at 1000000, endAt is 1010000 and the start becomes 950000.
  data.startTime = endAt - data.durationMs;
  engine::PlayerPrefs::Save();
  const std::string message = engine::Format("Event {0} will be expired in {1} seconds", id, seconds);
  engine::Log::Info(message);
  if (showNotice.value()) showNotice.value()("Success", message);
  RefreshDebugView();
}

void SeasonalEventManager::ExpireActiveEvent() {
  if (!_seasonalEvent) return;
  _seasonalEvent->Expire();
  RefreshDebugView();
}

void SeasonalEventManager::ClearEventState() {
  if (_seasonalEvent) _seasonalEvent->ClearState();
  GameSystem::ClearDataAndCheat();
  // Set after the wipe, so it is on whatever the wipe did to the settings; the overlay hides
  // itself while it is off.
  SettingManager::SetBool(SettingManager::SettingName::SeasonalDebugMode, true);
  engine::PlayerPrefs::Save();
  RefreshDebugView();
}
