#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "services/AnalyticsParams.h"

// Ad placements reported with advertisement events.
enum class AdsLocation {
  home_screen = 0,
  discover = 1,
  result_screen = 2,
  loading = 3,
  gameplay = 4,
  revive_screen = 5,
  setting = 6,
  login = 7,
  leaderboard = 8,
  shop = 9,
  song_list = 12,
  about = 13,
  theme = 14,
  building = 15,
  event_menu = 16,
  app_open = 17,
  app_resume = 18,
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
  fn_loading_end,
  fn_song_start_tutorial,
  fn_song_end_tutorial,
  fn_song_ap,
  fn_song_revive,
  fn_song_revive_impression,
  fn_song_result,
  fn_song_15s,
  fn_song_30s,
  fn_song_45s,
  fn_song_fail,
  fn_song_unlock_1,
  fn_song_unlock_2,
  user_info,
};
// Song events with persistent counters.
enum class SongEvent {
  song_start = 0,
  song_end,
  song_result,
  song_fail,
  song_revive,
  me_start,
  me_result,
  song_revive_impression,
  song_click,
  song_ap,
  song_unlock,
  song_introduce_skin,
  song_introduce_building,
  song_introduce_song,
};
enum class CosmeticShopEvent {
  shop_click = 0,
  shop_unlock,
  shop_preview,
  shop_unlock_failed,
  theme_unlock,
  theme_equip
};
enum class BuildingEvent {
  building_room_unlock = 0,
  building_furniture_slot_click,
  building_furniture_unlock,
  building_character_slot_click,
  building_character_unlock,
  building_character_slot_unlock,
  building_room_finish,
  building_reward_click,
  building_reward_claim,
  building_reward_bar,
  building_reward_close,
  building_room_progression,
};
enum class DailyRewardEvent { daily_reward_show = 0, daily_reward_claim, daily_reward_double, daily_reward_cancel };
enum class AllMetaEvent { button_click = 0, heart_click, button_show };
// The features whose buttons the home menu introduces.
enum class ButtonShowFeature { song_list = 0, shop, building, theme, daily_reward };
// Running totals of coins and stars.
enum class ResourceEvent { coin_spend = 0, coin_earn, star_earn, star_spend };
// The events the seasonal events send through the hub, and where they happened.
enum class SeasonalEvent {
  banner_show = 8,
  banner_click = 9,
  tutorial_click = 10,
  reward_item_click = 11,
  reward_item_impression = 12,
  event_menu_back = 13,
  event_song_list_refresh = 14,
  event_token_earn = 15,
  event_popup_show = 16,
  event_popup_click = 17,
  early_reward_show = 18,
  early_reward_claim = 19,
  slider_click = 20,
  news_popup_show = 21,
  news_popup_click = 22,
  news_popup_close = 23,
  news_popup_return = 24,
};
enum class SeasonalLocation {
  none = 0,
  home_new_session = 1,
  home_count_down_button = 2,
  song_list_banner = 3,
  character_banner = 4,
  result_screen = 5,
  food_banner = 6,
  home = 7,
  theme_banner = 8,
  event_menu = 9,
  song_finish = 10,
  reward_compensation = 12,
  next_song_screen = 13,
  event_menu_slider = 14,
  early_reward = 15,
};
// The banner's events and the ad events' names, in the hub's own order.
enum class AdsEvent {
  fullads_request = 0,
  fullads_request_failed,
  fullads_request_success,
  fullads_show_ready,
  fullads_show_notready,
  fullads_show,
  fullads_show_failed,
  fullads_finish,
  fullads_click,
  videoads_show_ready,
  videoads_show_notready,
  videoads_show,
  videoads_show_failed,
  videoads_finish,
  videoads_click,
  bannerads_show_ready,
  bannerads_show_notready,
  bannerads_show,
  bannerads_finish,
  bannerads_click,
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
// Audio-output events.
enum class AudioEvent { extaudio_connect = 0, extaudio_disconnect = 1 };

std::string ToText(AdsLocation location);
std::string ToText(SongPreviewLocation location);
std::string ToText(ScreenLocation location);
std::string ToText(PlayType type);
std::string ToText(FnEvent event);
std::string ToText(SongEvent event);
std::string ToText(CosmeticShopEvent event);
std::string ToText(BuildingEvent event);
std::string ToText(DailyRewardEvent event);
std::string ToText(AllMetaEvent event);
std::string ToText(ButtonShowFeature feature);
std::string ToText(ResourceEvent event);
std::string ToText(SeasonalEvent event);
std::string ToText(SeasonalLocation location);
std::string ToText(AdsEvent event);
std::string ToText(NavigationEvent event);
std::string ToText(NavigationLocation location);
std::string ToText(HomeButtonLocation location);
std::string ToText(AudioEvent event);

enum class ButtonID;
enum class CurrencyEarnLocation;
enum class CurrencySpendLocation;
enum class RewardType;
struct AudioDeviceInfo;
struct FloorData;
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

// What the song events read of a song; the catalogue's wiring fills it in.
struct SongFacts {
  std::string id;
  std::string name;
  bool isLocal = false;
  int order = 0;
  // The catalogue's unlock type ("Ads", "Currency", ...) and the event the song belongs to.
  std::string unlockType;
  std::string eventId;
};

// What the result data read of the run that just ended.
struct RunFacts {
  // Seconds the song player played.
  double playedTime = 0.0;
  // The last note eaten: its index, its time from the chart start and its length (ms).
  std::optional<int> lastNoteIndex;
  double lastNoteTimeMs = 0.0;
  double lastNoteDurationMs = 0.0;
  int score = 0;
  int stars = 0;
  int songProgress = 0;
};

// The analytics hub: every event goes through LogEvent, which types its parameters by the key
// prefixes, adds the test variant and hands it to the analytics service once the service's
// dependency check has passed. Around it: the shared song and ad context, once-per-install funnel
// events, coin and star totals, and milestones copied to the attribution service.
class AnalyticsManager {
 public:
  static constexpr const char* IntPrefix = "int_";
  static constexpr const char* FloatPrefix = "float_";
  static constexpr const char* RESOURCE_OLD_KEY = "added_accumulated";
  static constexpr float ME_START_TRIGGER_TIME = 15.0f;
  static constexpr float ME_RESULT_TRIGGER_TIME = 15.0f;
  static const std::vector<std::string> ListEventShowPromotionPopup;

  // What the hub needs of the layers above it, registered by the game's wiring.
  struct Hooks {
    std::function<ShopItemFacts(const ShopItemData&)> describeShopItem;
    // Owned cats plus owned foods, as stored.
    std::function<int()> ownedCatsAndFoods;
    std::function<int()> coinBalance;
    // The side the shop is dressing: Right 0, Left 1, None 2.
    std::function<int()> shopCatIndex;
    std::function<SongFacts(const SongInfo&)> describeSong;
    std::function<bool()> isTutorialSong;
    std::function<int()> tutorialSongIndex;
    std::function<RunFacts()> run;
    // "None", or the output's type name, "." and its name.
    std::function<std::string()> audioDeviceParams;
    // The current cats' and food's ids (empty when unknown) and the current theme's id.
    std::function<std::string(bool isLeft)> currentCatId;
    std::function<std::string()> currentFoodId;
    std::function<std::string()> currentThemeId;
    // The cat being earned by progression: its progression and its price.
    std::function<std::optional<std::pair<int, int>>()> progressionItem;
    // The running seasonal event's id; empty without one.
    std::function<std::string()> activeEventId;
    std::function<std::string(const FloorData&)> roomName;
    // Subscribes the song player's check points (15, 30 and 45 s of play).
    std::function<void(std::function<void(int)>)> subscribeCheckPoints;
  };

  // The sink (every event of the game comes through here).
  static void LogEvent(const std::string& eventName, const AnalyticsParams& parameters = {});
  static void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
  // A seasonal event's name through the sink; its parameters come from CreateAnalyticsParams.
  static void LogEvent(SeasonalEvent event, const AnalyticsParams& parameters);
  static AnalyticsParams CreateAnalyticsParams(SeasonalEvent event, SeasonalLocation location);

  // Context.
  static void SetSongParams(ScreenLocation location, PlayType playType);
  static void SetSongLocation(ScreenLocation location);
  static void SetAdLocation(AdsLocation location);
  // The song length, kept in whole seconds for the song events.
  static void SetSongDuration(float duration);
  static void SetSongInfo(std::shared_ptr<SongInfo> song);
  static int songDuration() { return songDuration_; }
  static PlayType playType() { return playType_; }
  static AdsLocation adLocation() { return adLocation_; }
  static ScreenLocation songLocation() { return songLocation_; }

  // Launch: the splash calls Initialize once the analytics service's dependency check passed.
  static void Initialize();
  static void SubscribeEvents();
  static void SetUserProperties();
  static void SendAppsflyerId(const std::string& id);
  static void SendMapUserId();
  // Marks this user as an internal tester and sends "internal_testing".
  static void JoinInternalTesting();
  static bool internalTester() { return internalTester_; }
  static void LogEventDevicePerformanceInformation();

  // Funnel events, once per install.
  static void SendFnEvent(FnEvent event, const AnalyticsParams& params = {});
  static bool IsEventTracked(FnEvent event);
  static void AddTrackedEvent(FnEvent event);
  static void SendFnSongEvent(FnEvent event, const SongInfo* song);
  // The survey's answers as the funnel event "user_info"; the log names the questions only.
  static void SendUserInfoSurveyEvent(const AnalyticsParams& answers);

  // Coins and stars.
  static void LogCoinSpend(int amount, const std::string& itemId, CurrencySpendLocation location, int before, int after,
                           int cycle);
  static void LogCoinEarn(int amount, CurrencyEarnLocation location, int before, int after, int cycle);
  static void LogStarEarn(int amount);
  static void LogStarSpend(int amount, int accumulated);
  static int AddAccumulatedCount(ResourceEvent event, int amount);

  // Attribution.
  static void SendAppsflyerEventAtIndex(const std::string& eventName, const std::vector<int>& counts,
                                        const std::map<std::string, std::string>* values = nullptr);
  static void SendAppsflyerEvent(const std::string& eventName,
                                 const std::map<std::string, std::string>* values = nullptr);

  // Conversions.
  static std::string ConvertUnlock(const std::string& unlockType);
  // The analytics text of an unlock kind, given by its member name ("Currency" is "coin").
  static std::string GetUnlockType(const std::string& unlockType);

  // Song events.
  static void SongStart();
  static void SongEnd();
  static void SongResult();
  static void SongFail();
  static void SongRevive();
  static void SongReviveImpression();
  static void SongClick();
  static void SongAp();
  static void SongUnlock(const SongInfo& song);
  static void MeStart();
  static void MeResult();
  static void OnSongCheckPoint(int seconds);

  // Shop and theme events.
  static void SendEventOnShopItemPreview(const ShopItemData& item);
  // Extra parameters never replace a built one, except "unlock_type".
  static void SendEventOnShopItemUnlock(const ShopItemData& item,
                                        const std::map<std::string, std::string>* extraParams = nullptr);
  static void SendEventOnShopItemUnlockFailed(const ShopItemData& item);
  static void LogShopClickEvent(const std::string& tab);
  static void LogEventThemeUnlock(const std::string& themeId,
                                  const std::map<std::string, std::string>* extraParams = nullptr);
  static void LogEventThemeEquip(const std::string& themeId);

  // Tower events.
  static void LogBuildingEvent(BuildingEvent event, const FloorData* floor, const AnalyticsParams* extraData = nullptr);
  static void LogBuildingRoomUnlock(const FloorData* floor);
  static void LogBuildingRoomFinish(const FloorData* floor);
  static void LogEventFurnitureUnlock();
  static void LogBuildingCharacterSlotUnlock();
  static void LogBuildingRewardClick(const FloorData* floor, const std::string& itemName, const std::string& itemType,
                                     bool unlockStatus);
  static void LogBuildingRewardClaim(const FloorData* floor, const std::string& itemName, const std::string& itemType);
  static void LogBuildingRewardClose(const FloorData* floor, const std::string& itemName, const std::string& itemType);
  static void LogBuildingRewardBar(int currentBarProgress, int maxBarProgress, int milestone, const FloorData* floor);
  static std::string GetRoomName(const FloorData* floor);

  // Daily-reward events.
  static void LogDailyRewardShow();
  static void LogDailyRewardClaim(const std::string& type, const std::string& value);
  static void LogDailyRewardDouble(const std::string& type);
  static void LogDailyRewardCancel();
  static void LogDailyRewardEvent(DailyRewardEvent event, const std::string& type, const std::string& value);

  // Menu, navigation and audio events.
  static void LogButtonClick(ButtonID id);
  static std::string GetButtonIdForEvents(ButtonID id);
  static void LogHeartClick();
  // Once per install and feature.
  static void LogButtonShow(ButtonShowFeature feature);
  static void LogButtonShow(const std::string& feature);
  static void LogNavigationEvent(NavigationEvent event, NavigationLocation location, const std::string* songName);
  static void LogHomeButtonEvent(HomeButtonLocation location, const std::string* currentSongName,
                                 const std::string* nextSongName);
  static void LogSongPreviewEvent(SongPreviewLocation location, const std::string* songName);
  // Counts and sends an output change; nothing while analytics are unavailable.
  static void LogAudioEvent(AudioEvent event, const AudioDeviceInfo& info);

  // Other senders.
  static void LogForceUpdateEvent(const std::string& name, const std::map<std::string, std::string>& params);
  // The consent flow's events ("cmp_popup_show", "cmp_popup_finish"), without parameters.
  static void LogCMPEvent(const std::string& name);
  // The app-open advertisement's events through the ad-event path.
  static void LogOpenAdsEvent(const std::string& name, const std::map<std::string, std::string>& params = {});
  static void Log(const std::string& message);
  // Straight to the analytics service, typed by each value's own kind: no prefixes, no variant,
  // no availability check (the impression events).
  static void LogEventDirect(const std::string& name, const AnalyticsParams& params);

  // The ad-event path (ad event tracking sends through it).
  static void LogAdEvent(const std::string& adEvent, bool addSongInfo, bool addRewardInfo,
                         const AnalyticsParams* injectParams);
  static void InjectSongInfo(AnalyticsParams& params);
  static void InjectRewardInfo(AnalyticsParams& params);
  static bool AddSongInfo(RewardType type);
  static bool AddRewardInfo(RewardType type);
  static void BannerAdsShow();
  static void BannerAdsClick();
  static void LogBannerAdsEvent(AdsEvent event);
  // "online" whenever a network is reachable, "offline" without one.
  static std::string ConnectionText();

  // The parameters of the last event handed to the sink under a name, as texts (tests read them).
  static std::map<std::string, std::string> lastParams(const std::string& name);
  // Event name to the number of times a sender handed it to the sink in this process, sent or
  // dropped while analytics was unavailable.
  static const std::map<std::string, int>& sentCounts() { return sent_; }

 private:
  struct State {
    std::shared_ptr<SongInfo> songInfo;
    AdsLocation adLocation_ = AdsLocation::home_screen;
    ScreenLocation songLocation_ = ScreenLocation::home;
    PlayType playType_ = PlayType::home;
    std::map<std::string, int> sent_;
    std::map<std::string, std::map<std::string, std::string>> lastParams_;
    int songDuration_ = 0;
    bool internalTester_ = false;
    bool subscribed_ = false;
    Hooks hooks;
    engine::Event<> OnSendEventShowPromotionPopup;
  };

 public:
  // The song the following song events describe.
  static constexpr engine::Shared<&State::songInfo> songInfo{};
  static constexpr engine::Shared<&State::hooks> hooks{};
  // Fires after an event of ListEventShowPromotionPopup.
  static constexpr engine::Shared<&State::OnSendEventShowPromotionPopup> OnSendEventShowPromotionPopup{};

 private:
  static void Count(const std::string& name, const AnalyticsParams& params);
  static AnalyticsParams BuildSongParams(SongEvent event, const SongInfo* song);
  static AnalyticsParams GetResultData();
  static void LogSongEvent(SongEvent event, const AnalyticsParams& params);
  // LogEvent, and while analytics is unavailable an event of ListEventShowPromotionPopup still
  // tells its listener.
  static void LogPromotedEvent(const std::string& name, const AnalyticsParams& params);
  static void FirePromotionHookFor(const std::string& name);
  static constexpr engine::Shared<&State::adLocation_> adLocation_{};
  static constexpr engine::Shared<&State::songLocation_> songLocation_{};
  static constexpr engine::Shared<&State::playType_> playType_{};
  static constexpr engine::Shared<&State::sent_> sent_{};
  static constexpr engine::Shared<&State::lastParams_> lastParams_{};
  static constexpr engine::Shared<&State::songDuration_> songDuration_{};
  static constexpr engine::Shared<&State::internalTester_> internalTester_{};
  static constexpr engine::Shared<&State::subscribed_> subscribed_{};
};
