#include "services/AnalyticsManager.h"

#include <initializer_list>
#include <optional>

#include "engine/storage/PlayerPrefs.h"
#include "services/ButtonID.h"
#include "services/TrackCounter.h"
#include "shell/AudioDeviceInfo.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"

std::string ToText(SongPreviewLocation location) {
  return location == SongPreviewLocation::song_list ? "song_list" : std::to_string(static_cast<int>(location));
}

std::string ToText(AdsLocation location) {
  switch (location) {
    case AdsLocation::home_screen: return "home_screen";
    case AdsLocation::result_screen: return "result_screen";
    case AdsLocation::loading: return "loading";
    case AdsLocation::gameplay: return "gameplay";
    case AdsLocation::revive_screen: return "revive_screen";
    case AdsLocation::shop: return "shop";
    case AdsLocation::song_list: return "song_list";
    case AdsLocation::theme: return "theme";
    case AdsLocation::building: return "building";
  }
  return std::to_string(static_cast<int>(location));
}

std::string ToText(ScreenLocation location) {
  switch (location) {
    case ScreenLocation::home: return "home";
    case ScreenLocation::song_list: return "song_list";
    case ScreenLocation::result: return "result";
    case ScreenLocation::building: return "building";
    case ScreenLocation::shop: return "shop";
    case ScreenLocation::event_menu: return "event_menu";
    case ScreenLocation::others: return "others";
  }
  return std::to_string(static_cast<int>(location));
}

std::string ToText(SongEvent event) {
  switch (event) {
    case SongEvent::song_start: return "song_start";
    case SongEvent::song_end: return "song_end";
    case SongEvent::song_result: return "song_result";
    case SongEvent::song_fail: return "song_fail";
    case SongEvent::song_introduce_skin: return "song_introduce_skin";
    case SongEvent::song_introduce_song: return "song_introduce_song";
    case SongEvent::song_introduce_building: return "song_introduce_building";
    case SongEvent::song_unlock: return "song_unlock";
  }
  return std::to_string(static_cast<int>(event));
}

std::string ToText(PlayType type) {
  switch (type) {
    case PlayType::home: return "home";
    case PlayType::replay: return "replay";
    case PlayType::tutorial: return "tutorial";
    case PlayType::recommended_result: return "recommended_result";
    case PlayType::event_songs: return "event_songs";
    case PlayType::event_reward: return "event_reward";
  }
  return std::to_string(static_cast<int>(type));
}

std::string ToText(FnEvent event) {
  switch (event) {
    case FnEvent::fn_loading_start: return "fn_loading_start";
    case FnEvent::fn_loading_end: return "fn_loading_end";
    case FnEvent::fn_song_start_tutorial: return "fn_song_start_tutorial";
    case FnEvent::fn_song_end_tutorial: return "fn_song_end_tutorial";
    case FnEvent::fn_song_ap: return "fn_song_ap";
    case FnEvent::fn_song_unlock_1: return "fn_song_unlock_1";
    case FnEvent::fn_song_unlock_2: return "fn_song_unlock_2";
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

void AnalyticsManager::SongAp() {
  Count("song_ap");
}

void AnalyticsManager::LogButtonShow(const std::string& feature) {
  const std::string key = "analytics.button_show." + feature;
  if (engine::PlayerPrefs::GetInt(key, 0) != 0) return;
  engine::PlayerPrefs::SetInt(key, 1);
  Count("button_show");
}

void AnalyticsManager::LogHeartClick() {
  Count("heart_click");
}

void AnalyticsManager::SongFail() {
  TrackCounter::OnCounter(SongEvent::song_fail);
  Count("song_fail");
}

void AnalyticsManager::SetSongDuration(float duration) {
  songDuration_ = duration > 0.0f ? static_cast<int>(duration) : 0;
}

void AnalyticsManager::LogButtonClick(ButtonID id) {
  if (id == ButtonID::Building) Count("button_click");
}

std::string ToText(AudioEvent event) {
  return event == AudioEvent::extaudio_connect ? "extaudio_connect" : "extaudio_disconnect";
}

void AnalyticsManager::LogAudioEvent(AudioEvent event, const AudioDeviceInfo& info) {
  if (!GameSystem::FirebaseAvailable) return;
  int count = TrackCounter::OnCounter(event);
  const std::string name = ToText(event);
  lastParams_[name] = {{"type", ToText(info.deviceType)},
                       {"raw_type", info.deviceRawType},
                       {"name", info.deviceName},
                       {"int_accumulated_count", std::to_string(count)}};
  Count(name);
}

void AnalyticsManager::LogForceUpdateEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  lastParams_[name] = params;
  Count(name);
}

void AnalyticsManager::LogConsentEvent(const std::string& name) {
  lastParams_[name] = {};
  Count(name);
}

void AnalyticsManager::LogOpenAdsEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  lastParams_[name] = params;
  Count(name);
}

void AnalyticsManager::JoinInternalTesting() {
  internalTester_ = true;
  GameSystem::Log("JoinInternalTesting", LogLevel::Debug);
  Count("internal_testing");
}

std::map<std::string, std::string> AnalyticsManager::lastParams(const std::string& name) {
  auto it = lastParams_.find(name);
  return it == lastParams_.end() ? std::map<std::string, std::string>{} : it->second;
}

void AnalyticsManager::SetSongParams(ScreenLocation location, PlayType playType) {
  songLocation_ = location;
  playType_ = playType;
  GameSystem::Log("Song location = " + ToText(location), LogLevel::Debug);
}

void AnalyticsManager::SongUnlock(const SongInfo&) {
  TrackCounter::OnCounter(SongEvent::song_unlock);
  Count("song_unlock");
}

void AnalyticsManager::SendFnSongEvent(FnEvent event, const SongInfo*) {
  const std::string name = ToText(event);
  if (IsEventTracked(event)) {
    GameSystem::Log("FnEvent " + name + " already sent event", LogLevel::Debug);
    return;
  }
  SendFnEvent(event);
}

bool AnalyticsManager::IsEventTracked(FnEvent event) {
  return engine::PlayerPrefs::GetInt(ToText(event), 0) != 0;
}

void AnalyticsManager::LogStarEarn(int) {
  Count("star_earn");
}

void AnalyticsManager::LogCoinEarn(int, CurrencyEarnLocation, int, int, int) {
  Count("coin_earn");
}

void AnalyticsManager::LogCoinSpend(int, const std::string&, CurrencySpendLocation, int, int, int) {
  Count("coin_spend");
}

std::string ToText(NavigationEvent event) {
  switch (event) {
    case NavigationEvent::song_list_navigation: return "song_list_navigation";
    case NavigationEvent::shop_navigation: return "shop_navigation";
    case NavigationEvent::building_navigation: return "building_navigation";
    case NavigationEvent::setting_navigation: return "setting_navigation";
  }
  return std::to_string(static_cast<int>(event));
}

std::string ToText(NavigationLocation location) {
  switch (location) {
    case NavigationLocation::shop: return "shop";
    case NavigationLocation::building: return "building";
    case NavigationLocation::result_screen_lose: return "result_screen_lose";
    case NavigationLocation::result_screen_win: return "result_screen_win";
  }
  return std::to_string(static_cast<int>(location));
}

std::string ToText(HomeButtonLocation location) {
  switch (location) {
    case HomeButtonLocation::result_screen_lose: return "result_screen_lose";
    case HomeButtonLocation::result_screen_win: return "result_screen_win";
    case HomeButtonLocation::song_list: return "song_list";
    case HomeButtonLocation::shop: return "shop";
    case HomeButtonLocation::theme: return "theme";
    case HomeButtonLocation::building: return "building";
    case HomeButtonLocation::event_menu: return "event_menu";
    case HomeButtonLocation::pause: return "pause";
  }
  return std::to_string(static_cast<int>(location));
}

void AnalyticsManager::SongResult() {
  TrackCounter::OnCounter(SongEvent::song_result);
  Count("song_result");
}

void AnalyticsManager::SongClick() {
  Count("song_click");
}

void AnalyticsManager::SongRevive() {
  Count("song_revive");
}

void AnalyticsManager::SongReviveImpression() {
  Count("song_revive_impression");
}

void AnalyticsManager::LogNavigationEvent(NavigationEvent event, NavigationLocation location,
                                          const std::string* songName) {
  const std::string name = ToText(event);
  std::map<std::string, std::string> params{{"location", ToText(location)}};
  if (songName) params["song_name"] = *songName;
  GameSystem::Log("Log Navigation Event:  " + name + " location = " + ToText(location) +
                      (songName ? " songName = " + *songName : std::string()),
                  LogLevel::Debug);
  lastParams_[name] = params;
  Count(name);
}

void AnalyticsManager::LogSongPreviewEvent(SongPreviewLocation location, const std::string* songName) {
  const int count = engine::PlayerPrefs::GetInt("eventCount.song_preview", 0) + 1;
  engine::PlayerPrefs::SetInt("eventCount.song_preview", count);
  std::map<std::string, std::string> params{{"location", ToText(location)},
                                            {"accumulated_count", std::to_string(count)}};
  if (songName) params["song_name"] = *songName;
  lastParams_["song_preview"] = params;
  Count("song_preview");
}

void AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation location, const std::string* currentSongName,
                                          const std::string* nextSongName) {
  // A text counter: the key is "eventCount." + the text itself.
  const int count = engine::PlayerPrefs::GetInt("eventCount.home_button", 0) + 1;
  engine::PlayerPrefs::SetInt("eventCount.home_button", count);
  std::map<std::string, std::string> params{{"location", ToText(location)},
                                            {"accumulated_count", std::to_string(count)}};
  if (currentSongName) params["song_name"] = *currentSongName;
  if (nextSongName) params["next_song_name"] = *nextSongName;
  GameSystem::Log(
      "Log HomeButton Event : location = " + ToText(location) + " accumulated_count = " + std::to_string(count),
      LogLevel::Debug);
  lastParams_["home_button"] = params;
  Count("home_button");
}

namespace {

using ShopParams = std::map<std::string, std::string>;

// A text counter, like the home button's: "eventCount." + the event name.
int RaiseShopCounter(const std::string& name) {
  const std::string key = "eventCount." + name;
  const int count = engine::PlayerPrefs::GetInt(key, 0) + 1;
  engine::PlayerPrefs::SetInt(key, count);
  return count;
}

bool IsTowerItem(const ShopItemFacts& facts) {
  return facts.kind == ShopItemKind::Decoration || facts.kind == ShopItemKind::CharacterSlot;
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (value == name) return true;
  return false;
}

// Reads the item through the shop's hook; nothing is sent without it.
std::optional<ShopItemFacts> DescribeShopItem(const ShopItemData& item) {
  AnalyticsManager::Hooks& hooks = AnalyticsManager::hooks;
  if (!hooks.describeShopItem) {
    GameSystem::Log("AnalyticsManager: shop item events are not wired, event skipped", LogLevel::Error);
    return std::nullopt;
  }
  return hooks.describeShopItem(item);
}

ScreenLocation GetScreenLocation() {
  StatesManager* states = StatesManager::instance.Get();
  if (!states) return ScreenLocation::others;
  if (states->gameState == StatesManager::GameState::Shop) return ScreenLocation::shop;
  if (states->gameState == StatesManager::GameState::Building) return ScreenLocation::building;
  return ScreenLocation::others;
}

int GetUnlockPrice(const ShopItemFacts& facts) {
  if (facts.unlockType == "Free") return 0;
  if (facts.unlockType == "Progression") return 1;
  return facts.price;
}

int OwnedCatsAndFoods() {
  AnalyticsManager::Hooks& hooks = AnalyticsManager::hooks;
  return hooks.ownedCatsAndFoods ? hooks.ownedCatsAndFoods() : 0;
}

ShopParams CreateShopEventParams(const ShopItemFacts& facts) {
  AnalyticsManager::Hooks& hooks = AnalyticsManager::hooks;
  const ScreenLocation location = GetScreenLocation();
  ShopParams params{{"item_id", facts.id},
                    {"item_name", facts.title},
                    {"location", ToText(location)},
                    {"unlock_type", AnalyticsManager::GetUnlockType(facts.unlockType)},
                    {"int_unlock_value_required", std::to_string(GetUnlockPrice(facts))}};
  if (facts.kind == ShopItemKind::Food) {
    params["cosmetic_type"] = "food_unlock";
  } else if (facts.kind == ShopItemKind::Character && location == ScreenLocation::shop) {
    const int side = hooks.shopCatIndex ? hooks.shopCatIndex() : 2;
    if (side == 0) {
      params["cosmetic_type"] = "character_right";
    } else if (side == 1) {
      params["cosmetic_type"] = "character_left";
    } else {
      GameSystem::Log("Missing cat index param in analytics manager logevent shop_unlock, shop_item_unlock",
                      LogLevel::Error);
    }
  }
  params["int_current_coin_balance"] = std::to_string(hooks.coinBalance ? hooks.coinBalance() : 0);
  return params;
}

// The parameters an unlock and a failed unlock share; none for kinds these events leave out.
// progressionSteps is what a progression item reports as its ad progress.
std::optional<ShopParams> UnlockEventParams(const ShopItemData& item, const char* progressionSteps) {
  const auto facts = DescribeShopItem(item);
  if (!facts || IsTowerItem(*facts) ||
      !IsOneOf(facts->unlockType, {"Free", "Ads", "Currency", "Progression", "DailyReward", "EventAds"}))
    return std::nullopt;
  ShopParams params = CreateShopEventParams(*facts);
  if (IsOneOf(facts->unlockType, {"Ads", "EventAds"})) {
    params["int_unlock_progress_ad"] = std::to_string(facts->progression);
  } else if (facts->unlockType == "Progression") {
    params["int_unlock_progress_ad"] = progressionSteps;
  }
  return params;
}

}  // namespace

std::string AnalyticsManager::GetUnlockType(const std::string& unlockType) {
  if (unlockType == "Free") return "free";
  if (unlockType == "Currency") return "coin";
  if (unlockType == "Ads") return "ads";
  if (unlockType == "Progression") return "progression_ads";
  if (unlockType == "DailyReward") return "daily_reward";
  if (unlockType == "EventAds") return "event_ads";
  return unlockType;
}

void AnalyticsManager::SendEventOnShopItemPreview(const ShopItemData& item) {
  const auto facts = DescribeShopItem(item);
  if (!facts || IsTowerItem(*facts) || IsOneOf(facts->unlockType, {"None", "NotAvailable", "Progression"})) return;
  ShopParams params = CreateShopEventParams(*facts);
  params["status"] = facts->unlocked ? "unlocked" : "locked";
  params["int_accumulated_count"] = std::to_string(RaiseShopCounter("shop_preview"));
  lastParams_["shop_preview"] = params;
  Count("shop_preview");
}

void AnalyticsManager::SendEventOnShopItemUnlock(const ShopItemData& item,
                                                 const std::map<std::string, std::string>* extraParams) {
  std::optional<ShopParams> unlock = UnlockEventParams(item, "1");
  if (!unlock) return;
  ShopParams& params = *unlock;
  if (extraParams) {
    for (const auto& [key, value] : *extraParams) {
      if (key == "unlock_type") {
        params[key] = value;
      } else {
        params.emplace(key, value);
      }
    }
  }
  RaiseShopCounter("shop_unlock");
  // The player's collection size, not how often the event was sent.
  params["int_accumulated_count"] = std::to_string(OwnedCatsAndFoods());
  lastParams_["shop_unlock"] = params;
  Count("shop_unlock");
}

void AnalyticsManager::SendEventOnShopItemUnlockFailed(const ShopItemData& item) {
  std::optional<ShopParams> unlock = UnlockEventParams(item, "0");
  if (!unlock) return;
  ShopParams& params = *unlock;
  params["int_accumulated_count"] = std::to_string(OwnedCatsAndFoods());
  lastParams_["shop_unlock_failed"] = params;
  Count("shop_unlock_failed");
}

void AnalyticsManager::LogShopClickEvent(const std::string& tab) {
  lastParams_["shop_click"] = {{"tab", tab}};
  Count("shop_click");
}
