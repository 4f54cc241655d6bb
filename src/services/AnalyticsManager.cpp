#include "services/AnalyticsManager.h"

#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"
#include "ui/ButtonID.h"

std::string ToText(AdsLocation location) {
  switch (location) {
    case AdsLocation::home_screen: return "home_screen";
    case AdsLocation::loading: return "loading";
    case AdsLocation::gameplay: return "gameplay";
    case AdsLocation::building: return "building";
  }
  return std::to_string(static_cast<int>(location));
}

std::string ToText(ScreenLocation location) {
  return location == ScreenLocation::building ? "building" : std::to_string(static_cast<int>(location));
}

std::string ToText(FnEvent event) {
  switch (event) {
    case FnEvent::fn_loading_start: return "fn_loading_start";
    case FnEvent::fn_loading_end: return "fn_loading_end";
    case FnEvent::fn_song_ap: return "fn_song_ap";
  }
  return std::to_string(static_cast<int>(event));
}

void AnalyticsManager::SetAdLocation(AdsLocation location) {
  adLocation_ = location;
  GameSystem::Log("Ads location = " + ToText(location), LogLevel::Debug);
}

void AnalyticsManager::SetSongLocation(ScreenLocation location) {
  songLocation_ = location;
}

void AnalyticsManager::SendFnEvent(FnEvent event, const std::map<std::string, std::string>&) {
  // One flag per funnel event, named as the member, once it was sent.
  const std::string name = ToText(event);
  if (engine::PlayerPrefs::GetInt(name, 0) == 1) return;
  engine::PlayerPrefs::SetInt(name, 1);
  Count(name);
}

void AnalyticsManager::SongEnd() {
  Count("song_end");
}

void AnalyticsManager::SongStart() {
  Count("song_start");
}

void AnalyticsManager::SetSongDuration(float duration) {
  songDuration_ = duration > 0.0f ? static_cast<int>(duration) : 0;
}

void AnalyticsManager::LogButtonClick(ButtonID id) {
  if (id == ButtonID::Building) Count("button_click");
}

void AnalyticsManager::ResetForTests() {
  adLocation_ = AdsLocation::loading;
  songLocation_ = ScreenLocation::building;
  sent_.clear();
  songDuration_ = 0;
}
