#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Shared.h"

// Ad placements reported with advertisement events.
enum class AdsLocation {
  home_screen = 0,
  result_screen = 2,
  loading = 3,
  gameplay = 4,
  revive_screen = 5,
  shop = 9,
  song_list = 12,
  theme = 14,
  building = 15
};
// Where a song preview started.
enum class SongPreviewLocation { song_list = 0 };
// Where song events happen.
enum class ScreenLocation { home = 0, song_list = 1, result = 2, building = 3, shop = 4, event_menu = 5, others = 6 };
// How a song was started.
enum class PlayType { home = 0, replay = 1, tutorial = 2, recommended_result = 3, event_songs = 5, event_reward = 6 };
// Funnel events, each sent once per install.
enum class FnEvent {
  fn_loading_start = 0,
  fn_loading_end = 1,
  fn_song_start_tutorial = 2,
  fn_song_end_tutorial = 3,
  fn_song_ap = 4,
  fn_song_unlock_1 = 12,
  fn_song_unlock_2 = 13,
};
// Song events with persistent counters.
enum class SongEvent {
  song_start = 0,
  song_end = 1,
  song_result = 2,
  song_fail = 3,
  song_introduce_skin = 4,
  song_introduce_song = 5,
  song_introduce_building = 6,
  song_unlock = 10,
};

// Menu navigation events, where they start, and where a home button was pressed.
enum class NavigationEvent {
  song_list_navigation = 0,
  shop_navigation = 1,
  building_navigation = 2,
  setting_navigation = 3
};
enum class NavigationLocation { shop = 0, building = 1, result_screen_lose = 2, result_screen_win = 3 };
enum class HomeButtonLocation {
  result_screen_lose = 0,
  result_screen_win = 1,
  song_list = 2,
  shop = 3,
  theme = 4,
  building = 5,
  event_menu = 6,
  pause = 7,
};
std::string ToText(NavigationEvent event);
std::string ToText(NavigationLocation location);
std::string ToText(HomeButtonLocation location);

enum class ButtonID;
struct AudioDeviceInfo;

// Audio-output events.
enum class AudioEvent { extaudio_connect = 0, extaudio_disconnect = 1 };
std::string ToText(AudioEvent event);
enum class CurrencyEarnLocation;
enum class CurrencySpendLocation;
class SongInfo;
class ShopItemData;

// The kinds of shop item the shop events tell apart.
enum class ShopItemKind { Character = 0, Food = 1, Decoration = 2, CharacterSlot = 3, Other = 4 };

// What the shop events read of an item; the shop's wiring fills it in.
struct ShopItemFacts {
  std::string id;
  std::string title;
  ShopItemKind kind = ShopItemKind::Other;
  // The unlock kind's member name ("Free", "Ads", ...).
  std::string unlockType;
  int price = 0;
  // The stored progress towards the item.
  int progression = 0;
  bool unlocked = false;
};

std::string ToText(AdsLocation location);
std::string ToText(SongPreviewLocation location);
std::string ToText(ScreenLocation location);
std::string ToText(FnEvent event);
std::string ToText(SongEvent event);
std::string ToText(PlayType type);

// The analytics hub. Events are appended by the analytics stand-in; until it is connected the hub
// keeps the placement state and counts what was sent.
class AnalyticsManager {
 public:
  static void SetAdLocation(AdsLocation location);
  static void SetSongLocation(ScreenLocation location);
  static void SendFnEvent(FnEvent event, const std::map<std::string, std::string>& params = {});
  static void SongEnd();
  // Sends "song_start" with the song's parameters and "int_song_duration".
  static void SongStart();
  // "song_fail" when a run is lost (the last life, every miss of the tutorial song, any miss in
  // event gameplay); its counter goes up.
  static void SongFail();
  // The song length, kept in whole seconds for the song events.
  static void SetSongDuration(float duration);
  static int songDuration() { return songDuration_; }
  static void LogButtonClick(ButtonID id);
  // "song_ap": a run is prepared from the menu or after a failed one.
  static void SongAp();
  // "button_show" with the feature whose button was introduced, once per install and feature.
  static void LogButtonShow(const std::string& feature);
  // "heart_click": the extra-hearts button was tapped.
  static void LogHeartClick();
  // Counts and sends an output change; nothing while analytics are unavailable.
  static void LogAudioEvent(AudioEvent event, const AudioDeviceInfo& info);
  // The parameters of the last event sent under a name (tests read them).
  static std::map<std::string, std::string> lastParams(const std::string& name);
  // The update prompt's events, sent with their parameters.
  static void LogForceUpdateEvent(const std::string& name, const std::map<std::string, std::string>& params);
  // The consent flow's events ("cmp_popup_show", "cmp_popup_finish").
  static void LogConsentEvent(const std::string& name);
  // The app-open advertisement's events ("openads_...") and its revenue events, with their parameters.
  static void LogOpenAdsEvent(const std::string& name, const std::map<std::string, std::string>& params = {});
  // Marks this user as an internal tester and sends "internal_testing".
  static void JoinInternalTesting();
  static bool internalTester() { return internalTester_; }

  // What the shop events need of the shop and the wallet, registered by the game's wiring.
  struct Hooks {
    std::function<ShopItemFacts(const ShopItemData&)> describeShopItem;
    // Owned cats plus owned foods, as stored.
    std::function<int()> ownedCatsAndFoods;
    std::function<int()> coinBalance;
    // The side the shop is dressing: Right 0, Left 1, None 2.
    std::function<int()> shopCatIndex;
  };
  // "shop_preview" when an item is selected for preview; counted.
  static void SendEventOnShopItemPreview(const ShopItemData& item);
  // "shop_unlock" when an item is unlocked; counted. Extra parameters never replace a built one,
  // except "unlock_type".
  static void SendEventOnShopItemUnlock(const ShopItemData& item,
                                        const std::map<std::string, std::string>* extraParams = nullptr);
  // "shop_unlock_failed"; not counted.
  static void SendEventOnShopItemUnlockFailed(const ShopItemData& item);
  // "shop_click" with "tab" when a shop tab opens; not counted.
  static void LogShopClickEvent(const std::string& tab);
  // The analytics text of an unlock kind, given by its member name ("Currency" is "coin").
  static std::string GetUnlockType(const std::string& unlockType);

 private:
  struct State {
    std::shared_ptr<SongInfo> songInfo;
    AdsLocation adLocation_ = AdsLocation::loading;
    ScreenLocation songLocation_ = ScreenLocation::building;
    PlayType playType_ = PlayType::home;
    std::map<std::string, int> sent_;
    std::map<std::string, std::map<std::string, std::string>> lastParams_;
    int songDuration_ = 0;
    bool internalTester_ = false;
    Hooks hooks;
  };

 public:
  // The song the following song events describe.
  static constexpr engine::Shared<&State::songInfo> songInfo{};
  static constexpr engine::Shared<&State::hooks> hooks{};
  static void SetSongParams(ScreenLocation location, PlayType playType);
  // "song_unlock" for the song; its counter goes up.
  static void SongUnlock(const SongInfo& song);
  static void SendFnSongEvent(FnEvent event, const SongInfo* song);
  static bool IsEventTracked(FnEvent event);
  static void LogStarEarn(int amount);
  static void LogCoinEarn(int amount, CurrencyEarnLocation location, int before, int after, int cycle);
  static void LogCoinSpend(int amount, const std::string& itemId, CurrencySpendLocation location, int before, int after,
                           int cycle);
  // "song_result" when the result screen shows a run's result; its counter goes up.
  static void SongResult();
  // "song_click" for the current analytics song.
  static void SongClick();
  // "song_revive" after a successful revive; "song_revive_impression" when the offer shows.
  static void SongRevive();
  static void SongReviveImpression();
  // The navigation event, with "location" and "song_name" when given.
  static void LogNavigationEvent(NavigationEvent event, NavigationLocation location, const std::string* songName);
  // "home_button" with "location", "accumulated_count" and the song names when given.
  // Counts and sends "song_preview" with "location", "accumulated_count" and the song's name.
  static void LogSongPreviewEvent(SongPreviewLocation location, const std::string* songName);
  static void LogHomeButtonEvent(HomeButtonLocation location, const std::string* currentSongName,
                                 const std::string* nextSongName);
  static PlayType playType() { return playType_; }

  static AdsLocation adLocation() { return adLocation_; }
  static ScreenLocation songLocation() { return songLocation_; }
  // Event name to the number of times it was sent in this process.
  static const std::map<std::string, int>& sentCounts() { return sent_; }

 private:
  static void Count(const std::string& name) { ++sent_[name]; }
  static constexpr engine::Shared<&State::adLocation_> adLocation_{};
  static constexpr engine::Shared<&State::songLocation_> songLocation_{};
  static constexpr engine::Shared<&State::playType_> playType_{};
  static constexpr engine::Shared<&State::sent_> sent_{};
  static constexpr engine::Shared<&State::lastParams_> lastParams_{};
  static constexpr engine::Shared<&State::songDuration_> songDuration_{};
  static constexpr engine::Shared<&State::internalTester_> internalTester_{};
};
