/*
 * Turns songs, purchases, coins, ads and button presses into named events with typed parameters
 * for the analytics service, and passes chosen counts of some of them to the attribution service
 * as well. An event method typically advances a TrackCounter count, builds an AnalyticsParams list
 * and gives it to LogEvent, which converts prefixed keys, masks ids in the log and adds the remote
 * variant. Facts about songs, shop items, rooms and the current run come through optional hooks.
 * Song, play type and locations are shared context read by later events, so their setters have to
 * run first. Funnel events are limited by flags kept in PlayerPrefs.
 */
#include "services/AnalyticsManager.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/json/Json.h"
#include "engine/net/Reachability.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/Hardware.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AdEventTracking.h"
#include "services/AdsManager.h"
#include "services/ButtonID.h"
#include "services/IronsourceMapping.h"
#include "services/TrackCounter.h"
#include "services/kit/Analytics.h"
#include "services/kit/Logging.h"
#include "services/kit/UserProfile.h"
#include "services/kit/ZvkGDK.h"
#include "shell/AudioDeviceInfo.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/StatesManager.h"

namespace {

// Member names by value, for the enumerations whose values have gaps.
std::string NameOf(int value, std::initializer_list<std::pair<int, const char*>> names) {
  for (const auto& [member, name] : names)
    if (member == value) return name;
  // A value without an entry comes out as its number, so an unnamed value still yields a usable
  // text: a PlayType of 4 would be reported as "4".
  return std::to_string(value);
}

// Member names of enumerations numbered from 0 without gaps.
template <std::size_t N>
std::string NameAt(int value, const char* const (&names)[N]) {
  // The position in the table is the enumeration's value, so inserting an enumerator in the middle
  // shifts each name after it unless the table changes too. The sign is tested before the cast to
  // an unsigned type; value 3 with a table of three names gives "3".
  if (value >= 0 && static_cast<std::size_t>(value) < N) return names[value];
  return std::to_string(value);
}

template <class E>
int Value(E member) {
  return static_cast<int>(member);
}

// Counts at which SendAppsflyerEventAtIndex reports an event. The match is exact, so the third
// song end gives "song_end_3" and the fourth gives nothing.
const std::vector<int> kSongStartMilestones{4};
const std::vector<int> kSongEndMilestones{3, 10, 15};
const std::vector<int> kSongUnlockMilestones{4, 8, 15};
const std::vector<int> kSongReviveMilestones{5, 10, 15};
const std::vector<int> kFullAdsShowMilestones{11, 15};
const std::vector<int> kVideoAdsShowMilestones{10, 15};
const std::vector<int> kShopUnlockMilestones{1, 2, 3, 5, 10};
const std::vector<int> kRoomUnlockMilestones{1};
const std::vector<int> kFurnitureUnlockMilestones{3};
const std::vector<int> kCharacterSlotUnlockMilestones{1};
const std::vector<int> kRoomFinishMilestones{1, 2, 3};

// Parameters whose values are user ids: the log shows them masked, the service gets them whole.
bool IsIdKey(const std::string& key) {
  // Names are compared whole and without a type prefix, which is why LogEvent passes the stripped
  // name for numeric parameters. A new parameter holding a user id has to be added here, or the
  // log shows it in full.
  static const std::set<std::string> ids{"idfa",          "idfv",    "gaid",         "android_id",      "pseudo_id",
                                         "zvk_device_id", "user_id", "appsflyer_id", "installation_id", "device_id",
                                         "advertising_id"};
  return ids.count(key) != 0;
}

bool StartsWith(const std::string& text, const char* prefix) {
  // Searching backwards from position 0 can only match at position 0, so this tests the prefix
  // without scanning the rest of the text.
  return text.rfind(prefix, 0) == 0;
}

// Whole-text conversions, as strict as the service's typed parameters need.
int ToInt32(const AnalyticsValue& value) {
  // The range is tested before the cast because converting an out-of-range floating-point number
  // to int is undefined. 2147483648 throws here, and LogEvent catches that and sends the value as
  // text instead.
  const auto check = [](long double number) {
    if (!std::isfinite(static_cast<double>(number)) || number > std::numeric_limits<int>::max() ||
        number < std::numeric_limits<int>::min())
      throw std::overflow_error("Value was either too large or too small for an Int32.");
    return static_cast<int>(number);
  };
  switch (value.kind()) {
    case AnalyticsValue::Kind::Bool:
    case AnalyticsValue::Kind::Int: return check(static_cast<long double>(value.asInt()));
    // Rounds instead of truncating. In the default rounding mode halves go to the even neighbour:
    // 2.5 becomes 2 and 3.5 becomes 4.
    case AnalyticsValue::Kind::Float: return check(std::nearbyint(value.asFloat()));
    case AnalyticsValue::Kind::Text: {
      const std::string& text = value.asText();
      long long number = 0;
      const char* first = text.data();
      const char* last = text.data() + text.size();
      // from_chars accepts a leading minus but not a plus, so the plus is stepped over by hand. It
      // skips no spaces either, and the end check rejects leftovers: "+12" gives 12, while " 12"
      // and "12x" throw.
      if (first != last && *first == '+') ++first;
      const auto [end, error] = std::from_chars(first, last, number);
      if (text.empty() || error != std::errc() || end != last)
        throw std::invalid_argument("Input string was not in a correct format: \"" + text + "\"");
      return check(static_cast<long double>(number));
    }
    case AnalyticsValue::Kind::Null: break;
  }
  throw std::invalid_argument("Object cannot be converted to Int32");
}

float ToSingle(const AnalyticsValue& value) {
  switch (value.kind()) {
    case AnalyticsValue::Kind::Bool:
    case AnalyticsValue::Kind::Int: return static_cast<float>(value.asInt());
    case AnalyticsValue::Kind::Float: return static_cast<float>(value.asFloat());
    case AnalyticsValue::Kind::Text: {
      const std::string& text = value.asText();
      std::size_t used = 0;
      float number = 0.0f;
      try {
        // stof stops at the first character it cannot use and reports how far it got, so "1.5x"
        // leaves used at 3 against a size of 4 and throws below. It also accepts "inf" and "nan",
        // which the finiteness test turns away.
        number = std::stof(text, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (text.empty() || used != text.size() || !std::isfinite(number))
        throw std::invalid_argument("Input string was not in a correct format: \"" + text + "\"");
      return number;
    }
    case AnalyticsValue::Kind::Null: break;
  }
  throw std::invalid_argument("Object cannot be converted to Single");
}

bool IsTutorialSong() {
  // Without the hook the answer is false, so a song counts as an ordinary one and the tutorial
  // funnel events stay out.
  const auto& hook = AnalyticsManager::hooks->isTutorialSong;
  return hook && hook();
}

// An empty result stands for no song as well as for an unset hook. Callers treat both alike and
// leave out the song parameters.
std::optional<SongFacts> DescribeSong(const SongInfo* song) {
  if (!song) return std::nullopt;
  const auto& hook = AnalyticsManager::hooks->describeSong;
  if (!hook) return std::nullopt;
  return hook(*song);
}

RunFacts Run() {
  // Asks the hook anew on each call, so two calls within one event may see different values. Code
  // that needs matching numbers should keep one RunFacts, as GetResultData does.
  const auto& hook = AnalyticsManager::hooks->run;
  return hook ? hook() : RunFacts{};
}

// Whole seconds, none for a negative time.
int WholeSeconds(double seconds) {
  // 12.9 gives 12. A NaN also gives 0, because it fails the comparison and so does not reach the
  // cast.
  return seconds > 0.0 ? static_cast<int>(std::floor(seconds)) : 0;
}

int PlayedSeconds() {
  return WholeSeconds(Run().playedTime);
}

std::string ActiveEventId() {
  const auto& hook = AnalyticsManager::hooks->activeEventId;
  return hook ? hook() : std::string();
}

void Merge(AnalyticsParams& params, const std::map<std::string, std::string>* extra) {
  if (!extra) return;
  for (const auto& [key, value] : *extra) {
    // CreateShopEventParams has already filled in unlock_type, so the caller's value has to go
    // through Set to take its place. The other extras go through Add.
    if (key == "unlock_type") {
      params.Set(key, value);
    } else {
      params.Add(key, value);
    }
  }
}

}  // namespace

// ---- enumeration names ----

std::string ToText(SongPreviewLocation location) {
  return NameOf(Value(location), {{0, "song_list"}});
}

std::string ToText(AdsLocation location) {
  // Values 10 and 11 have no entry here and would be reported as "10" and "11".
  return NameOf(Value(location), {{0, "home_screen"},
                                  {1, "discover"},
                                  {2, "result_screen"},
                                  {3, "loading"},
                                  {4, "gameplay"},
                                  {5, "revive_screen"},
                                  {6, "setting"},
                                  {7, "login"},
                                  {8, "leaderboard"},
                                  {9, "shop"},
                                  {12, "song_list"},
                                  {13, "about"},
                                  {14, "theme"},
                                  {15, "building"},
                                  {16, "event_menu"},
                                  {17, "app_open"},
                                  {18, "app_resume"}});
}

std::string ToText(ScreenLocation location) {
  static const char* const names[] = {"home", "song_list", "result", "building", "shop", "event_menu", "others"};
  return NameAt(Value(location), names);
}

std::string ToText(PlayType type) {
  return NameOf(Value(type), {{0, "home"},
                              {1, "replay"},
                              {2, "tutorial"},
                              {3, "recommended_result"},
                              {5, "event_songs"},
                              {6, "event_reward"}});
}

std::string ToText(FnEvent event) {
  // These texts are also the PlayerPrefs keys under which IsEventTracked remembers a sent event.
  // Changing one makes the event count as unsent for players who already sent it.
  static const char* const names[] = {"fn_loading_start",
                                      "fn_loading_end",
                                      "fn_song_start_tutorial",
                                      "fn_song_end_tutorial",
                                      "fn_song_ap",
                                      "fn_song_revive",
                                      "fn_song_revive_impression",
                                      "fn_song_result",
                                      "fn_song_15s",
                                      "fn_song_30s",
                                      "fn_song_45s",
                                      "fn_song_fail",
                                      "fn_song_unlock_1",
                                      "fn_song_unlock_2",
                                      "user_info"};
  return NameAt(Value(event), names);
}

std::string ToText(SongEvent event) {
  // Some of these names are repeated as literals in ListEventShowPromotionPopup and in the
  // attribution calls further down, for example "song_start" and "song_unlock". A rename has to be
  // made in those places too.
  static const char* const names[] = {"song_start",
                                      "song_end",
                                      "song_result",
                                      "song_fail",
                                      "song_revive",
                                      "me_start",
                                      "me_result",
                                      "song_revive_impression",
                                      "song_click",
                                      "song_ap",
                                      "song_unlock",
                                      "song_introduce_skin",
                                      "song_introduce_building",
                                      "song_introduce_song"};
  return NameAt(Value(event), names);
}

std::string ToText(CosmeticShopEvent event) {
  static const char* const names[] = {"shop_click",         "shop_unlock",  "shop_preview",
                                      "shop_unlock_failed", "theme_unlock", "theme_equip"};
  return NameAt(Value(event), names);
}

std::string ToText(BuildingEvent event) {
  static const char* const names[] = {
      "building_room_unlock",          "building_furniture_slot_click", "building_furniture_unlock",
      "building_character_slot_click", "building_character_unlock",     "building_character_slot_unlock",
      "building_room_finish",          "building_reward_click",         "building_reward_claim",
      "building_reward_bar",           "building_reward_close",         "building_room_progression"};
  return NameAt(Value(event), names);
}

std::string ToText(DailyRewardEvent event) {
  static const char* const names[] = {"daily_reward_show", "daily_reward_claim", "daily_reward_double",
                                      "daily_reward_cancel"};
  return NameAt(Value(event), names);
}

std::string ToText(AllMetaEvent event) {
  static const char* const names[] = {"button_click", "heart_click", "button_show"};
  return NameAt(Value(event), names);
}

std::string ToText(ButtonShowFeature feature) {
  static const char* const names[] = {"song_list", "shop", "building", "theme", "daily_reward"};
  return NameAt(Value(feature), names);
}

std::string ToText(ResourceEvent event) {
  // The texts double as PlayerPrefs keys for the running totals in AddAccumulatedCount, so
  // renaming one starts that total again from 0.
  static const char* const names[] = {"coin_spend", "coin_earn", "star_earn", "star_spend"};
  return NameAt(Value(event), names);
}

std::string ToText(SeasonalEvent event) {
  return NameOf(Value(event), {{8, "banner_show"},
                               {9, "banner_click"},
                               {10, "tutorial_click"},
                               {11, "reward_item_click"},
                               {12, "reward_item_impression"},
                               {13, "event_menu_back"},
                               {14, "event_song_list_refresh"},
                               {15, "event_token_earn"},
                               {16, "event_popup_show"},
                               {17, "event_popup_click"},
                               {18, "early_reward_show"},
                               {19, "early_reward_claim"},
                               {20, "slider_click"},
                               {21, "news_popup_show"},
                               {22, "news_popup_click"},
                               {23, "news_popup_close"},
                               {24, "news_popup_return"}});
}

std::string ToText(SeasonalLocation location) {
  return NameOf(Value(location), {{0, "none"},
                                  {1, "home_new_session"},
                                  {2, "home_count_down_button"},
                                  {3, "song_list_banner"},
                                  {4, "character_banner"},
                                  {5, "result_screen"},
                                  {6, "food_banner"},
                                  {7, "home"},
                                  {8, "theme_banner"},
                                  {9, "event_menu"},
                                  {10, "song_finish"},
                                  {12, "reward_compensation"},
                                  {13, "next_song_screen"},
                                  {14, "event_menu_slider"},
                                  {15, "early_reward"}});
}

std::string ToText(AdsEvent event) {
  // The fullads and videoads names are spelled like the constants in AdEventTracking. LogAdEvent
  // compares with "fullads_show" and "videoads_show" as literals, so these spellings have to
  // change together.
  static const char* const names[] = {
      "fullads_request",         "fullads_request_failed", "fullads_request_success", "fullads_show_ready",
      "fullads_show_notready",   "fullads_show",           "fullads_show_failed",     "fullads_finish",
      "fullads_click",           "videoads_show_ready",    "videoads_show_notready",  "videoads_show",
      "videoads_show_failed",    "videoads_finish",        "videoads_click",          "bannerads_show_ready",
      "bannerads_show_notready", "bannerads_show",         "bannerads_finish",        "bannerads_click"};
  return NameAt(Value(event), names);
}

std::string ToText(NavigationEvent event) {
  static const char* const names[] = {"song_list_navigation", "shop_navigation", "building_navigation",
                                      "setting_navigation"};
  return NameAt(Value(event), names);
}

std::string ToText(NavigationLocation location) {
  static const char* const names[] = {"shop", "building", "result_screen_lose", "result_screen_win"};
  return NameAt(Value(location), names);
}

std::string ToText(HomeButtonLocation location) {
  static const char* const names[] = {"result_screen_lose", "result_screen_win", "song_list", "shop", "theme",
                                      "building",           "event_menu",        "pause"};
  return NameAt(Value(location), names);
}

std::string ToText(AudioEvent event) {
  static const char* const names[] = {"extaudio_connect", "extaudio_disconnect"};
  return NameAt(Value(event), names);
}

namespace {

// The wallet's locations, named by their values (the wallet sits above the hub).
std::string EarnLocationName(CurrencyEarnLocation location) {
  // The order must follow the numeric values of CurrencyEarnLocation: value 2 is reported as
  // "song_finish".
  static const char* const names[] = {"none",        "command",   "song_finish", "daily_reward_free",
                                      "double_coin", "high_score"};
  return NameAt(Value(location), names);
}

std::string SpendLocationName(CurrencySpendLocation location) {
  static const char* const names[] = {"none",
                                      "command",
                                      "character_unlock",
                                      "food_unlock",
                                      "song_unlock",
                                      "building_character_unlock",
                                      "building_furniture_unlock"};
  return NameAt(Value(location), names);
}

}  // namespace

// FirePromotionHookFor compares whole event names with this list. Adding a name is enough for
// events that go through LogEvent, whereas LogEventDirect does not consult the list.
const std::vector<std::string> AnalyticsManager::ListEventShowPromotionPopup{"song_start",
                                                                             "song_unlock",
                                                                             "shop_unlock",
                                                                             "building_room_unlock",
                                                                             "building_character_unlock",
                                                                             "building_furniture_unlock",
                                                                             "daily_reward_claim",
                                                                             "daily_reward_double"};

// ---- the sink ----

void AnalyticsManager::Count(const std::string& name, const AnalyticsParams& params) {
  // Counted before the availability check in LogEvent, so these figures cover events that were
  // asked for, including those that did not reach the service.
  ++sent_[name];
  lastParams_[name] = params.Texts();
}

void AnalyticsManager::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
  // The key prefixes keep their meaning for text values: "int_level" with the text "5" is still
  // converted and goes out as the number 5 under "level".
  LogEvent(eventName, AnalyticsParams::FromTexts(parameters));
}

// A key with the int or float prefix is sent as a number under its stripped name:
// `int_star_achieve` with 3 becomes star_achieve = 3. Other values go out as text. When the
// service is unavailable the method returns after counting, so neither the sending nor the
// promotion hook happens; LogPromotedEvent covers the hook for that case.
void AnalyticsManager::LogEvent(const std::string& eventName, const AnalyticsParams& parameters) {
  Count(eventName, parameters);
  if (!GameSystem::FirebaseAvailable) {
    engine::Log::Error("Firebase is not available for sending event " + eventName);
    return;
  }
  // Every value of the id-mapping event is an id; the survey's answers are the player's own.
  const bool allIds = eventName == "map_user_id";
  const bool answers = eventName == "user_info";
  const auto shown = [allIds, answers](const std::string& key, const std::string& text) {
    if (answers) return std::string("(answer)");
    return allIds || IsIdKey(key) ? Logging::Mask(text) : text;
  };
  std::string debug = "LogEvent:" + eventName + ":";
  engine::Json sent = engine::Json::object();
  for (const auto& [key, value] : parameters) {
    if (value.isNull()) continue;
    const bool isInt = StartsWith(key, IntPrefix);
    const bool isFloat = !isInt && StartsWith(key, FloatPrefix);
    if (isInt || isFloat) {
      // The numbers 4 and 6 have to equal the lengths of IntPrefix and FloatPrefix. If a prefix
      // changes, these must change with it, or names are cut in the wrong place.
      const std::string name = key.substr(isInt ? 4 : 6);
      try {
        if (isInt) {
          const int number = ToInt32(value);
          sent[name] = number;
          debug += "\n" + name + " = " + shown(name, std::to_string(number)) + " (int)";
        } else {
          const float number = ToSingle(value);
          sent[name] = static_cast<double>(number);
          debug += "\n" + name + " = " + shown(name, engine::ToText(number)) + " (float)";
        }
        continue;
      } catch (const std::exception& e) {
        // There is no `continue` on this path, so a value that fails to convert falls through to
        // the text branch and keeps its full key: `int_level` = "abc" is sent as the text "abc"
        // under "int_level".
        GameSystem::Log(engine::Format("LogEvent Exception: {0}", e.what()), LogLevel::Error);
      }
    }
    const std::string text = value.Text();
    sent[key] = text;
    debug += "\n" + key + " = " + shown(key, text);
  }
  const std::string variant = RemoteConfig::GetStringConfig(RemoteConfig::VARIANT_NAME);
  // Written after the loop, so it replaces a parameter of the same name. It is not part of the
  // debug text, which was built in the loop.
  if (!variant.empty()) sent["variant_name"] = variant;
  GameSystem::Log(debug, LogLevel::Debug);
  engine::AnalyticsService::LogEvent(eventName, sent);
  FirePromotionHookFor(eventName);
}

void AnalyticsManager::FirePromotionHookFor(const std::string& name) {
  for (const std::string& listed : ListEventShowPromotionPopup) {
    if (listed == name) {
      OnSendEventShowPromotionPopup();
      // Stops at the first match, so the listeners are told at most once for each call.
      return;
    }
  }
}

void AnalyticsManager::LogEvent(SeasonalEvent event, const AnalyticsParams& parameters) {
  LogEvent(ToText(event), parameters);
}

AnalyticsParams AnalyticsManager::CreateAnalyticsParams(SeasonalEvent event, SeasonalLocation location) {
  // Building the parameters already advances the event's counter. Call this once for each event
  // that is really sent, otherwise the reported count runs ahead.
  AnalyticsParams params{{"int_accumulated_count", TrackCounter::OnCounter(event)}};
  if (location != SeasonalLocation::none) params.Set("location", location);
  return params;
}

void AnalyticsManager::Log(const std::string& message) {
  GameSystem::Log(engine::Format("AnalyticsManager:{0}", message), LogLevel::Debug);
}

// ---- context ----

void AnalyticsManager::SetSongParams(ScreenLocation location, PlayType playType) {
  // The play type stays in force until the next call here, while SetSongLocation alone changes
  // just the location. BuildSongParams reads both for later song events.
  playType_ = playType;
  SetSongLocation(location);
}

void AnalyticsManager::SetSongLocation(ScreenLocation location) {
  songLocation_ = location;
  GameSystem::Log("Song location = " + ToText(location), LogLevel::Debug);
}

void AnalyticsManager::SetAdLocation(AdsLocation location) {
  adLocation_ = location;
  GameSystem::Log("Ads location = " + ToText(location), LogLevel::Debug);
}

void AnalyticsManager::SetSongDuration(float duration) {
  // Kept in whole seconds: 187.6 is stored as 187, and a negative duration as 0.
  songDuration_ = WholeSeconds(duration);
}

void AnalyticsManager::SetSongInfo(std::shared_ptr<SongInfo> song) {
  // The shared pointer keeps the song alive for later events. It serves as the current song in
  // BuildSongParams when no other song is given, and in InjectSongInfo for ad events.
  songInfo = std::move(song);
}

std::string AnalyticsManager::ConnectionText() {
  return engine::Reachability::IsReachable() ? "online" : "offline";
}

// ---- launch and ids ----

void AnalyticsManager::Initialize() {
  // Subscribing comes before the properties are set, so an attribution id that arrives later is
  // caught by the listener, and one that is already known is sent by SetUserProperties.
  SubscribeEvents();
  SetUserProperties();
  RemoteConfig::CheckTestDevice();
  LogEventDevicePerformanceInformation();
  SendMapUserId();
  GameSystem::LogCheckpoint("AnalyticsManager.Initialize");
}

void AnalyticsManager::SubscribeEvents() {
  // Once per game: a second launch step must not double every banner and check-point event.
  if (subscribed_) return;
  subscribed_ = true;
  AdsManager::BannerAdsShow->Add([] { BannerAdsShow(); });
  AdsManager::BannerAdsClick->Add([] { BannerAdsClick(); });
  // Has to be wired before the first call: subscribed_ is already set by now, so a hook registered
  // later is not picked up by another Initialize.
  if (hooks->subscribeCheckPoints) hooks->subscribeCheckPoints([](int seconds) { OnSongCheckPoint(seconds); });
  // The attribution service has its id once it delivers its conversion data.
  engine::AttributionService::OnConversionData().Add([](const std::string&) {
    // The delivered text is ignored and the id is asked from the service again. An empty id is not
    // passed on, so it cannot overwrite a stored one.
    const std::string id = engine::AttributionService::AttributionId();
    if (!id.empty()) SendAppsflyerId(id);
  });
}

void AnalyticsManager::SetUserProperties() {
  if (!GameSystem::FirebaseAvailable) {
    engine::Log::Error("Firebase is not available for setting user properties");
    return;
  }
  const std::string id = engine::AttributionService::AttributionId();
  if (!id.empty()) SendAppsflyerId(id);
}

// May run more than once in a launch, from SetUserProperties and from the conversion listener. The
// id is stored locally for the ad mapping and set as a user property, while the log gets it
// masked.
void AnalyticsManager::SendAppsflyerId(const std::string& id) {
  IronsourceMapping::SetAppsflyerIDToLocal(id);
  engine::AnalyticsService::SetUserProperty("appsflyer_id", id);
  GameSystem::Log(engine::Format("SendAppsflyerId: appsflyer_id = {0} time = {1}", Logging::Mask(id),
                                 engine::ToText(engine::Time::realtimeSinceStartup())),
                  LogLevel::Debug);
}

void AnalyticsManager::JoinInternalTesting() {
  if (!GameSystem::FirebaseAvailable) engine::Log::Error("Firebase is not available for SetInternalTesting");
  internalTester_ = true;
  engine::AnalyticsService::SetUserProperty("internal_testing", "true");
  // The tester flag goes straight to the service: no variant, no availability check.
  LogEventDirect("internal_testing", {});
}

void AnalyticsManager::LogEventDevicePerformanceInformation() {
  // All three limits must be met to count as low-end: 2048 MB of memory, 2 processors and 128 MB
  // of graphics memory give true, but 3072 MB of memory gives false whatever the rest is. The
  // sizes are sent as text, since their keys carry no int prefix.
  const engine::Hardware::Facts hardware = engine::Hardware::Get();
  const int ram = hardware.systemMemoryMB;
  const int cpu = hardware.processorCount;
  const int graphics = hardware.graphicsMemoryMB;
  // The memory sizes are in MB: a low-end device has less than 3 GB.
  const bool lowEnd = ram < 3 * 1024 && cpu < 4 && graphics <= 128;
  GameSystem::Log(engine::Format("LogEvent LogEventDevicePerformanceInformation:  RAM : {0} CPU: {1} gp_mem_size:{2} "
                                 "low_end_device {3}",
                                 ram, cpu, graphics, lowEnd ? "True" : "False"),
                  LogLevel::Debug);
  LogEvent("device_info", AnalyticsParams{{"ram", std::to_string(ram)},
                                          {"cpu", std::to_string(cpu)},
                                          {"gp_mem_size", std::to_string(graphics)},
                                          {"low_end_device", lowEnd}});
}

void AnalyticsManager::SendMapUserId() {
  // Counts of 0, 1 and 2 still pass and 3 stops, so the mapping is sent up to three times. The
  // count grows through the kit's own LogEvent at the end of the callback, so dropping that call
  // would lift the cap.
  if (ZvkGDK::Analytics::GetAccumulatedCount("map_user_id", false) > 2) return;
  engine::AnalyticsService::GetAppInstanceId([](const std::string& instanceId) {
    ZvkGDK::UserProfile& profile = ZvkGDK::User();
    // Both ids are put into the profile before UpdateUserId, and the user id is read after it. The
    // service therefore has the user id set before the mapping event is logged.
    profile.SetPseudoId(instanceId);
    profile.SetAppsFlyerId(engine::AttributionService::AttributionId());
    profile.UpdateUserId();
    engine::AnalyticsService::SetUserId(profile.UserId());
    AnalyticsParams ids;
    for (const auto& [key, value] : profile.CollectAllUserIds()) ids.Set(key, value);
    LogEvent("map_user_id", ids);
    // The cap reads the kit's count: the kit counts what it queues.
    ZvkGDK::Analytics::LogEvent("map_user_id");
  });
}

// ---- funnel ----

void AnalyticsManager::SendFnEvent(FnEvent event, const AnalyticsParams& params) {
  // Callers such as SongStart may call this on each run without checking first, because a stored
  // flag ends the call here. The flag lives in PlayerPrefs and so outlasts the launch.
  if (IsEventTracked(event)) return;
  const std::string name = ToText(event);
  const bool available = GameSystem::FirebaseAvailable;
  LogEvent(name, params);
  // Stored only once it went out: a funnel event dropped while analytics is unavailable is sent
  // by a later call.
  if (available) AddTrackedEvent(event);
  GameSystem::LogCheckpoint(engine::Format("AnalyticsManager.SendFnEvent{0}", name));
}

bool AnalyticsManager::IsEventTracked(FnEvent event) {
  return engine::PlayerPrefs::GetInt(ToText(event), 0) != 0;
}

void AnalyticsManager::AddTrackedEvent(FnEvent event) {
  engine::PlayerPrefs::SetInt(ToText(event), 1);
  // Saved at once, so that quitting straight afterwards does not lose the flag and send the event
  // a second time.
  engine::PlayerPrefs::Save();
}

void AnalyticsManager::SendFnSongEvent(FnEvent event, const SongInfo* song) {
  const std::string name = ToText(event);
  // SendFnEvent makes the same check. Doing it here as well avoids describing the song for nothing
  // and leaves a log line. A song that cannot be described still sends the event, without its two
  // song parameters.
  if (IsEventTracked(event)) {
    GameSystem::Log("FnEvent " + name + " already sent event", LogLevel::Debug);
    return;
  }
  AnalyticsParams params;
  if (const auto facts = DescribeSong(song)) {
    params.Set("song_name", facts->name);
    params.Set("song_unlock_type", ConvertUnlock(facts->unlockType));
  }
  SendFnEvent(event, params);
}

void AnalyticsManager::SendUserInfoSurveyEvent(const AnalyticsParams& answers) {
  // The answers are the player's own: the log names the questions only.
  std::string text = "Send survey user info:\n";
  for (const auto& [key, value] : answers) text += "<" + key + ">\n";
  GameSystem::Log(text, LogLevel::Debug);
  // Since it is a funnel event, the survey goes out once; later answers are dropped by the stored
  // flag.
  SendFnEvent(FnEvent::user_info, answers);
}

// ---- coins and stars ----

int AnalyticsManager::AddAccumulatedCount(ResourceEvent event, int amount) {
  // Adds the amount to a stored running total and returns the new total. Coin events also take in
  // a total kept under an older key, once: with 100 stored, 40 under the old key and an amount of
  // 5, the first call gives 145 and sets the folded flag, and a further 5 gives 150. Star events
  // have no older key.
  const std::string name = ToText(event);
  int total = amount + engine::PlayerPrefs::GetInt(name, 0);
  const char* oldKey = event == ResourceEvent::coin_earn    ? "currency_earn"
                       : event == ResourceEvent::coin_spend ? "currency_spend"
                                                            : nullptr;
  const std::string foldedKey = std::string(RESOURCE_OLD_KEY) + name;
  if (oldKey && engine::PlayerPrefs::GetInt(foldedKey, 0) != 1) {
    total += engine::PlayerPrefs::GetInt(oldKey, 0);
    engine::PlayerPrefs::SetInt(foldedKey, 1);
  }
  // No save of its own: coins and stars are earned at a run's end, whose result is saved in one
  // write, and the total goes with it.
  engine::PlayerPrefs::SetInt(name, total);
  return total;
}

void AnalyticsManager::LogCoinSpend(int amount, const std::string& itemId, CurrencySpendLocation location, int before,
                                    int after, int cycle) {
  // The count says how often coins were spent and the accumulated amount says how many: starting
  // from zero, spending 30 and then 20 reports a count of 2 and a total of 50. The total is
  // advanced while the parameter list is built, so build that list once for each purchase.
  const int count = TrackCounter::OnCounter(std::string("coin_spend"));
  LogEvent("coin_spend",
           AnalyticsParams{{"int_accumulated_count", count},
                           {"int_amount_spend", amount},
                           {"location", SpendLocationName(location)},
                           {"item_id", itemId},
                           {"int_accumulated_spend", AddAccumulatedCount(ResourceEvent::coin_spend, amount)},
                           {"int_coin_amount_before", before},
                           {"int_coin_amount_after", after},
                           {"int_cycle_end_accumulated_count", cycle}});
}

void AnalyticsManager::LogCoinEarn(int amount, CurrencyEarnLocation location, int before, int after, int cycle) {
  // Works like LogCoinSpend, with separate counters and totals, so earnings and spendings do not
  // affect each other's figures. The balances and the cycle number are passed through as the
  // wallet gives them.
  const int count = TrackCounter::OnCounter(std::string("coin_earn"));
  LogEvent("coin_earn",
           AnalyticsParams{{"int_accumulated_count", count},
                           {"int_amount_earned", amount},
                           {"location", EarnLocationName(location)},
                           {"int_accumulated_earned", AddAccumulatedCount(ResourceEvent::coin_earn, amount)},
                           {"int_coin_amount_before", before},
                           {"int_coin_amount_after", after},
                           {"int_cycle_start_accumulated_count", cycle}});
}

void AnalyticsManager::LogStarEarn(int amount) {
  LogEvent("star_earn",
           AnalyticsParams{{"int_amount_earned", amount},
                           {"int_accumulated_earn", AddAccumulatedCount(ResourceEvent::star_earn, amount)}});
}

void AnalyticsManager::LogStarSpend(int amount, int) {
  LogEvent("star_spend",
           AnalyticsParams{{"int_amount_spend", amount},
                           {"int_accumulated_spend", AddAccumulatedCount(ResourceEvent::star_spend, amount)}});
}

// ---- attribution ----

void AnalyticsManager::SendAppsflyerEventAtIndex(const std::string& eventName, const std::vector<int>& counts,
                                                 const std::map<std::string, std::string>* values) {
  // Reads the counter without advancing it, so the event's OnCounter call must come earlier. With
  // the list 3, 10, 15 a count of 10 sends "song_end_10", and a count of 11 sends nothing. A
  // counter advanced twice for one event could step over a listed value.
  const int count = TrackCounter::GetCounter(eventName);
  for (int listed : counts) {
    if (listed == count) {
      SendAppsflyerEvent(engine::Format("{0}_{1}", eventName, count), values);
      return;
    }
  }
}

void AnalyticsManager::SendAppsflyerEvent(const std::string& eventName,
                                          const std::map<std::string, std::string>* values) {
  // A null pointer means no values and sends an empty map. This path does not look at
  // FirebaseAvailable, so attribution events go out even when the analytics service is missing.
  const std::map<std::string, std::string> sent = values ? *values : std::map<std::string, std::string>{};
  engine::AttributionService::LogEvent(eventName, sent);
  std::string text = "SendAppsflyerEvent:" + eventName + ":";
  for (const auto& [key, value] : sent) text += "\n" + key + " = " + value;
  GameSystem::Log(text, LogLevel::Warning);
}

// ---- conversions ----

std::string AnalyticsManager::ConvertUnlock(const std::string& unlockType) {
  // Song events use this vocabulary and shop events use GetUnlockType, and the two differ:
  // "Currency" becomes "currency" here and "coin" there. An unlisted type, "Free" included,
  // becomes "default".
  if (unlockType == "Ads" || unlockType == "RoomReward") return "ads";
  if (unlockType == "Currency") return "currency";
  if (unlockType == "Event") return "event";
  if (unlockType == "EventReward") return "event_reward";
  if (unlockType == "Temporary") return "temporary";
  return "default";
}

std::string AnalyticsManager::GetUnlockType(const std::string& unlockType) {
  if (unlockType == "Free") return "free";
  if (unlockType == "Currency") return "coin";
  if (unlockType == "Ads") return "ads";
  if (unlockType == "Progression") return "progression_ads";
  if (unlockType == "DailyReward") return "daily_reward";
  if (unlockType == "EventAds") return "event_ads";
  // Unlike ConvertUnlock, an unlisted type is returned unchanged, so a new type shows up in
  // reports under its own name.
  return unlockType;
}

// ---- song events ----

AnalyticsParams AnalyticsManager::BuildSongParams(SongEvent event, const SongInfo* song) {
  // Advances the event's counter, so call this method once for each song event and before the
  // attribution call that reads the same counter.
  const int count = TrackCounter::OnCounter(event);
  AnalyticsParams params{{"connection", ConnectionText()}, {"int_accumulated_count", count}};
  // An explicitly given song wins over the stored current one; SongUnlock needs this because the
  // unlocked song need not be the one being played.
  const SongInfo* described = song ? song : songInfo.value().get();
  if (const auto facts = DescribeSong(described)) {
    params.Set("song_acm_id", facts->id);
    params.Set("song_name", facts->name);
    params.Set("song_mode", facts->isLocal ? "local_song" : "normal");
    params.Set("int_song_order", facts->order);
    // During event songs the song's own unlock type is overridden: a "Currency" song is reported
    // as "temporary" with play type "event_songs". Outside of them an "EventReward" song gives
    // "event_reward" for both the unlock type and the play type.
    const std::string unlockType = playType_ == PlayType::event_songs ? std::string("Temporary") : facts->unlockType;
    const std::string converted = ConvertUnlock(unlockType);
    params.Set("song_unlock_type", converted);
    params.Set("song_play_type", converted == "event_reward" ? std::string("event_reward") : ToText(playType_.value()));
    params.Set("location", songLocation_.value());
    if (playType_ == PlayType::event_songs || unlockType == "EventReward") {
      // The song's own event id comes first and the active event is the fallback. If both are
      // empty the parameter is left out.
      const std::string eventId = facts->eventId.empty() ? ActiveEventId() : facts->eventId;
      if (!eventId.empty()) params.Set("seasonal_event", eventId);
    }
  } else {
    GameSystem::Log("No current song, please initialize SongManager first!", LogLevel::Warning);
  }
  params.Set("audiodevice_info", hooks->audioDeviceParams ? hooks->audioDeviceParams() : std::string("None"));
  for (const bool left : {true, false}) {
    // An unset hook and an empty id have the same effect: that side's parameter is omitted. The
    // food below follows the same rule.
    const std::string id = hooks->currentCatId ? hooks->currentCatId(left) : std::string();
    if (!id.empty()) params.Set(left ? "cat_equip_left" : "cat_equip_right", id);
  }
  const std::string food = hooks->currentFoodId ? hooks->currentFoodId() : std::string();
  if (!food.empty()) params.Set("food_equip", food);
  if (hooks->currentThemeId) params.Set("theme_equip", hooks->currentThemeId());
  return params;
}

AnalyticsParams AnalyticsManager::GetResultData() {
  // Taken once, so that all values of the result describe the same moment of the run.
  const RunFacts run = Run();
  AnalyticsParams data{{"int_song_playtime", WholeSeconds(run.playedTime)}};
  if (run.lastNoteIndex) {
    data.Set("int_song_last_note", *run.lastNoteIndex);
    // The end of the last note in whole seconds: a note at 61500 ms lasting 800 ms ends at 62.3 s
    // and gives 62. When no note was reached, this whole group is missing from the event.
    data.Set("int_song_playtime_midi",
             static_cast<int>(std::floor((run.lastNoteTimeMs + run.lastNoteDurationMs) / 1000.0)));
    data.Set("obstacle_type", "default");
  }
  data.Set("int_currency_earned", run.score);
  data.Set("able_to_revive", "yes");
  data.Set("int_song_progress", run.songProgress);
  data.Set("int_song_score", run.score);
  return data;
}

void AnalyticsManager::LogSongEvent(SongEvent event, const AnalyticsParams& params) {
  LogPromotedEvent(ToText(event), params);
}

// The hook fires once in both cases: LogEvent fires it when the service is available and returns
// before reaching it when not, and then the line below takes over.
void AnalyticsManager::LogPromotedEvent(const std::string& name, const AnalyticsParams& params) {
  LogEvent(name, params);
  // Once more for the listener while analytics is unavailable; it only sets a flag.
  if (!GameSystem::FirebaseAvailable) FirePromotionHookFor(name);
}

void AnalyticsManager::SongStart() {
  AnalyticsParams params = BuildSongParams(SongEvent::song_start, nullptr);
  params.Set("int_song_duration", songDuration_.value());
  LogSongEvent(SongEvent::song_start, params);
  if (IsTutorialSong()) {
    // This must stay ahead of SendFnEvent below, which stores the very flag tested here. In the
    // other order the tutorial index event would be skipped as soon as the funnel event had gone
    // out. The variant name must also contain "tutorial", and without the index hook the name ends
    // in 0.
    if (!IsEventTracked(FnEvent::fn_song_start_tutorial) &&
        RemoteConfig::GetStringConfig(RemoteConfig::VARIANT_NAME).find("tutorial") != std::string::npos) {
      const int index = hooks->tutorialSongIndex ? hooks->tutorialSongIndex() : 0;
      const std::string name = "tutorial_index_" + std::to_string(index);
      LogEventDirect(name, {});
    }
    SendFnEvent(FnEvent::fn_song_start_tutorial);
  }
  // Depends on BuildSongParams having counted this start already: the fourth start sends
  // "song_start_4".
  SendAppsflyerEventAtIndex("song_start", kSongStartMilestones);
}

void AnalyticsManager::SongEnd() {
  AnalyticsParams params = BuildSongParams(SongEvent::song_end, nullptr);
  params.Set("int_song_playtime", PlayedSeconds());
  // The item's position counts from 0 and is shown from 1, so position 2 of 5 is reported as
  // "3/5".
  if (hooks->progressionItem) {
    if (const auto item = hooks->progressionItem())
      params.Set("skin_reward_progression", engine::Format("{0}/{1}", item->first + 1, item->second));
  }
  LogSongEvent(SongEvent::song_end, params);
  SendAppsflyerEventAtIndex("song_end", kSongEndMilestones);
  if (IsTutorialSong()) {
    SendFnEvent(FnEvent::fn_song_end_tutorial);
    SendAppsflyerEvent("fn_song_end_tutorial");
  }
}

void AnalyticsManager::SongResult() {
  AnalyticsParams params = BuildSongParams(SongEvent::song_result, nullptr);
  params.Set("int_song_duration", songDuration_.value());
  // Built once and used for both the song event and the tutorial funnel event, so the two report
  // the same figures. SetAll comes after the song parameters, so the result's values are the later
  // ones.
  const AnalyticsParams result = GetResultData();
  params.SetAll(result);
  params.Set("int_star_achieve", Run().stars);
  LogSongEvent(SongEvent::song_result, params);
  if (IsTutorialSong()) SendFnEvent(FnEvent::fn_song_result, result);
  // Compares the unrounded played time, and reaching the trigger time exactly is enough. MeResult
  // then builds its own parameters and advances its own counter.
  if (Run().playedTime >= ME_RESULT_TRIGGER_TIME) MeResult();
}

// Mirrors SongResult for a lost run, but without the stars and without the follow-up me_result
// event. The tutorial funnel gets the result figures alone, not the song parameters.
void AnalyticsManager::SongFail() {
  AnalyticsParams params = BuildSongParams(SongEvent::song_fail, nullptr);
  params.Set("int_song_duration", songDuration_.value());
  const AnalyticsParams result = GetResultData();
  params.SetAll(result);
  LogSongEvent(SongEvent::song_fail, params);
  if (IsTutorialSong()) SendFnEvent(FnEvent::fn_song_fail, result);
}

void AnalyticsManager::SongRevive() {
  LogSongEvent(SongEvent::song_revive, BuildSongParams(SongEvent::song_revive, nullptr));
  // The fifth, tenth and fifteenth revive are reported, counted over tutorial and ordinary songs
  // alike, because the counter is advanced before the tutorial check.
  SendAppsflyerEventAtIndex("song_revive", kSongReviveMilestones);
  if (IsTutorialSong()) SendFnEvent(FnEvent::fn_song_revive);
}

void AnalyticsManager::SongReviveImpression() {
  LogSongEvent(SongEvent::song_revive_impression, BuildSongParams(SongEvent::song_revive_impression, nullptr));
  if (IsTutorialSong()) SendFnEvent(FnEvent::fn_song_revive_impression);
}

void AnalyticsManager::SongClick() {
  LogSongEvent(SongEvent::song_click, BuildSongParams(SongEvent::song_click, nullptr));
}

void AnalyticsManager::SongAp() {
  LogSongEvent(SongEvent::song_ap, BuildSongParams(SongEvent::song_ap, nullptr));
  // Unlike most song funnel events, this one is not limited to the tutorial song: the first call
  // for any song uses it up.
  SendFnEvent(FnEvent::fn_song_ap);
}

void AnalyticsManager::SongUnlock(const SongInfo& song) {
  // Name, id and unlock type come from the given song, but the location and play type are still
  // those of the shared context.
  LogSongEvent(SongEvent::song_unlock, BuildSongParams(SongEvent::song_unlock, &song));
  SendAppsflyerEventAtIndex("song_unlock", kSongUnlockMilestones);
}

void AnalyticsManager::MeStart() {
  LogSongEvent(SongEvent::me_start, BuildSongParams(SongEvent::me_start, nullptr));
}

void AnalyticsManager::MeResult() {
  // A fresh list is built instead of reusing the one from SongResult, because the event name
  // decides which counter is advanced and reported.
  AnalyticsParams params = BuildSongParams(SongEvent::me_result, nullptr);
  params.SetAll(GetResultData());
  LogSongEvent(SongEvent::me_result, params);
}

// At 15 seconds both kinds of song send me_start, and the tutorial adds its funnel event before
// it. The 30 and 45 second marks count in the tutorial only, and other values send nothing.
void AnalyticsManager::OnSongCheckPoint(int seconds) {
  const bool tutorial = IsTutorialSong();
  GameSystem::Log(engine::Format("tutorial = {0}", tutorial ? "True" : "False"), LogLevel::Warning);
  if (tutorial) {
    if (seconds == 15) {
      SendFnEvent(FnEvent::fn_song_15s);
      MeStart();
    } else if (seconds == 30) {
      SendFnEvent(FnEvent::fn_song_30s);
    } else if (seconds == 45) {
      SendFnEvent(FnEvent::fn_song_45s);
    }
  } else if (seconds == 15) {
    MeStart();
  }
}

// ---- shop and theme events ----

namespace {

// Items of these two kinds are kept out of the shop events. The preview and the shared unlock
// parameters both apply this test, so a new kind that belongs to the tower has to be added here.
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
  // Without a state machine, and in any state other than Shop and Building, the location is
  // "others". CreateShopEventParams also uses the answer to decide whether a character's side is
  // reported.
  if (!states) return ScreenLocation::others;
  if (states->gameState == StatesManager::GameState::Shop) return ScreenLocation::shop;
  if (states->gameState == StatesManager::GameState::Building) return ScreenLocation::building;
  return ScreenLocation::others;
}

// A progression item has a fixed requirement of 1, which matches the progress value the unlock
// events pass for it: a finished unlock reports 1 of 1 and a failed one 0 of 1.
int GetUnlockPrice(const ShopItemFacts& facts) {
  if (facts.unlockType == "Free") return 0;
  if (facts.unlockType == "Progression") return 1;
  return facts.price;
}

int OwnedCatsAndFoods() {
  AnalyticsManager::Hooks& hooks = AnalyticsManager::hooks;
  return hooks.ownedCatsAndFoods ? hooks.ownedCatsAndFoods() : 0;
}

AnalyticsParams CreateShopEventParams(const ShopItemFacts& facts) {
  AnalyticsManager::Hooks& hooks = AnalyticsManager::hooks;
  const ScreenLocation location = GetScreenLocation();
  AnalyticsParams params{{"item_id", facts.id},
                         {"item_name", facts.title},
                         {"location", location},
                         {"unlock_type", AnalyticsManager::GetUnlockType(facts.unlockType)},
                         {"int_unlock_value_required", GetUnlockPrice(facts)}};
  if (facts.kind == ShopItemKind::Food) {
    params.Set("cosmetic_type", "food_unlock");
  } else if (facts.kind == ShopItemKind::Character && location == ScreenLocation::shop) {
    // The side is 0 for right and 1 for left. The fallback of 2 is neither, so without the hook
    // the event goes out without cosmetic_type and an error is logged. Outside the shop screen a
    // character gets no side and no error.
    const int side = hooks.shopCatIndex ? hooks.shopCatIndex() : 2;
    if (side == 0) {
      params.Set("cosmetic_type", "character_right");
    } else if (side == 1) {
      params.Set("cosmetic_type", "character_left");
    } else {
      GameSystem::Log("Missing cat index param in analytics manager logevent shop_unlock, shop_item_unlock",
                      LogLevel::Error);
    }
  }
  params.Set("int_current_coin_balance", hooks.coinBalance ? hooks.coinBalance() : 0);
  return params;
}

// The parameters an unlock and a failed unlock share; none for kinds these events leave out.
// progressionSteps is what a progression item reports as its ad progress.
std::optional<AnalyticsParams> UnlockEventParams(const ShopItemData& item, int progressionSteps) {
  const auto facts = DescribeShopItem(item);
  // Only the listed unlock types produce an event, so a new shop unlock type stays silent until it
  // is added here. Callers have to stop on an empty result.
  if (!facts || IsTowerItem(*facts) ||
      !IsOneOf(facts->unlockType, {"Free", "Ads", "Currency", "Progression", "DailyReward", "EventAds"}))
    return std::nullopt;
  AnalyticsParams params = CreateShopEventParams(*facts);
  if (IsOneOf(facts->unlockType, {"Ads", "EventAds"})) {
    params.Set("int_unlock_progress_ad", facts->progression);
  } else if (facts->unlockType == "Progression") {
    params.Set("int_unlock_progress_ad", progressionSteps);
  }
  return params;
}

}  // namespace

void AnalyticsManager::SendEventOnShopItemPreview(const ShopItemData& item) {
  const auto facts = DescribeShopItem(item);
  // The checks run before the counter below is advanced, so previews that are filtered out do not
  // raise the reported count.
  if (!facts || IsTowerItem(*facts) || IsOneOf(facts->unlockType, {"None", "NotAvailable", "Progression"})) return;
  AnalyticsParams params = CreateShopEventParams(*facts);
  params.Set("status", facts->unlocked ? "unlocked" : "locked");
  params.Set("int_accumulated_count", TrackCounter::OnCounter(CosmeticShopEvent::shop_preview));
  LogEvent("shop_preview", params);
}

void AnalyticsManager::SendEventOnShopItemUnlock(const ShopItemData& item,
                                                 const std::map<std::string, std::string>* extraParams) {
  // The 1 is the progress reported for a progression item, here a completed one; the failed event
  // passes 0.
  std::optional<AnalyticsParams> unlock = UnlockEventParams(item, 1);
  if (!unlock) return;
  AnalyticsParams& params = *unlock;
  // Merged before unlock_type is read back below, so a value given by the caller also reaches the
  // attribution event.
  Merge(params, extraParams);
  // The returned count is not used in the event, yet the call is needed: SendAppsflyerEventAtIndex
  // reads this counter to find the milestones.
  TrackCounter::OnCounter(CosmeticShopEvent::shop_unlock);
  // The player's collection size, not how often the event was sent.
  params.Set("int_accumulated_count", OwnedCatsAndFoods());
  LogEvent("shop_unlock", params);
  const AnalyticsValue* unlockType = params.Find("unlock_type");
  const std::map<std::string, std::string> values{{"unlock_type", unlockType ? unlockType->Text() : std::string()}};
  SendAppsflyerEventAtIndex("shop_unlock", kShopUnlockMilestones, &values);
}

// Shares its parameters with a successful unlock, but advances no counter and sends nothing to
// attribution, so failures do not bring a shop milestone nearer.
void AnalyticsManager::SendEventOnShopItemUnlockFailed(const ShopItemData& item) {
  std::optional<AnalyticsParams> unlock = UnlockEventParams(item, 0);
  if (!unlock) return;
  unlock->Set("int_accumulated_count", OwnedCatsAndFoods());
  LogEvent("shop_unlock_failed", *unlock);
}

void AnalyticsManager::LogShopClickEvent(const std::string& tab) {
  LogEvent("shop_click", AnalyticsParams{{"tab", tab}});
}

void AnalyticsManager::LogEventThemeUnlock(const std::string& themeId,
                                           const std::map<std::string, std::string>* extraParams) {
  AnalyticsParams params{{"int_accumulated_count", TrackCounter::OnCounter(CosmeticShopEvent::theme_unlock)},
                         {"theme_id", themeId}};
  // The caller's extras join the event alone; a theme unlock sends nothing to attribution.
  Merge(params, extraParams);
  LogEvent("theme_unlock", params);
}

void AnalyticsManager::LogEventThemeEquip(const std::string& themeId) {
  LogEvent("theme_equip",
           AnalyticsParams{{"int_accumulated_count", TrackCounter::OnCounter(CosmeticShopEvent::theme_equip)},
                           {"theme_id", themeId}});
}

// ---- tower events ----

std::string AnalyticsManager::GetRoomName(const FloorData* floor) {
  // A missing floor or an unset hook gives an empty name, and the events still go out with it.
  if (!floor || !hooks->roomName) return {};
  return hooks->roomName(*floor);
}

void AnalyticsManager::LogBuildingEvent(BuildingEvent event, const FloorData* floor, const AnalyticsParams* extraData) {
  const std::string name = ToText(event);
  const std::string room = GetRoomName(floor);
  AnalyticsParams params{
      {"int_accumulated_count", TrackCounter::OnCounter(event)}, {"room_id", room}, {"room_name", room}};
  // Applied after the shared parameters, so extra data with the same key is the later value. The
  // name is then sent through LogPromotedEvent, since the list of promoted events contains several
  // of the building unlocks.
  if (extraData) params.SetAll(*extraData);
  GameSystem::Log("Log Building event " + name, LogLevel::Debug);
  LogPromotedEvent(name, params);
}

void AnalyticsManager::LogBuildingRoomUnlock(const FloorData* floor) {
  LogBuildingEvent(BuildingEvent::building_room_unlock, floor);
  // LogBuildingEvent has already advanced the counter. Only the first room is reported, as
  // "building_room_unlock_1".
  SendAppsflyerEventAtIndex("building_room_unlock", kRoomUnlockMilestones);
}

void AnalyticsManager::LogBuildingRoomFinish(const FloorData* floor) {
  LogBuildingEvent(BuildingEvent::building_room_finish, floor);
  // The first three finished rooms are reported, each under its own name, "building_room_finish_1"
  // to "building_room_finish_3".
  SendAppsflyerEventAtIndex("building_room_finish", kRoomFinishMilestones);
}

void AnalyticsManager::LogEventFurnitureUnlock() {
  // Sends only the attribution part and advances no counter, so the unlock itself has to be logged
  // first through LogBuildingEvent. The character slot method below works the same way.
  SendAppsflyerEventAtIndex("building_furniture_unlock", kFurnitureUnlockMilestones);
}

void AnalyticsManager::LogBuildingCharacterSlotUnlock() {
  SendAppsflyerEventAtIndex("building_character_slot_unlock", kCharacterSlotUnlockMilestones);
}

namespace {

// The reward events: what they share, then the click's unlock status.
void LogRewardEvent(BuildingEvent event, const FloorData* floor, const std::string& itemName,
                    const std::string& itemType, std::optional<bool> unlockStatus = std::nullopt) {
  const std::string name = ToText(event);
  AnalyticsParams params{{"int_accumulated_count", TrackCounter::OnCounter(event)},
                         {"room_name", AnalyticsManager::GetRoomName(floor)}};
  // Empty texts leave their parameter out. An unset unlockStatus does too, which is different from
  // false: false is sent as "No". The claim and close events rely on this by passing no status.
  if (!itemName.empty()) params.Set("item_name", itemName);
  if (!itemType.empty()) params.Set("item_type", itemType);
  if (unlockStatus) params.Set("unlock_status", *unlockStatus ? "Yes" : "No");
  GameSystem::Log("Log Building event " + name, LogLevel::Debug);
  AnalyticsManager::LogEvent(name, params);
}

}  // namespace

void AnalyticsManager::LogBuildingRewardClick(const FloorData* floor, const std::string& itemName,
                                              const std::string& itemType, bool unlockStatus) {
  LogRewardEvent(BuildingEvent::building_reward_click, floor, itemName, itemType, unlockStatus);
}

void AnalyticsManager::LogBuildingRewardClaim(const FloorData* floor, const std::string& itemName,
                                              const std::string& itemType) {
  LogRewardEvent(BuildingEvent::building_reward_claim, floor, itemName, itemType);
}

void AnalyticsManager::LogBuildingRewardClose(const FloorData* floor, const std::string& itemName,
                                              const std::string& itemType) {
  LogRewardEvent(BuildingEvent::building_reward_close, floor, itemName, itemType);
}

void AnalyticsManager::LogBuildingRewardBar(int currentBarProgress, int maxBarProgress, int milestone,
                                            const FloorData* floor) {
  // The progress is one text, so 3 out of 10 is sent as "3/10". No counter is advanced, and the
  // milestone goes out as text because its key has no prefix.
  LogEvent("building_reward_bar",
           AnalyticsParams{{"status", engine::Format("{0}/{1}", currentBarProgress, maxBarProgress)},
                           {"milestone_number", std::to_string(milestone)},
                           {"room_name", GetRoomName(floor)}});
}

// ---- daily-reward events ----

void AnalyticsManager::LogDailyRewardShow() {
  LogDailyRewardEvent(DailyRewardEvent::daily_reward_show, {}, {});
}

void AnalyticsManager::LogDailyRewardClaim(const std::string& type, const std::string& value) {
  LogDailyRewardEvent(DailyRewardEvent::daily_reward_claim, type, value);
}

void AnalyticsManager::LogDailyRewardDouble(const std::string& type) {
  LogDailyRewardEvent(DailyRewardEvent::daily_reward_double, type, {});
}

void AnalyticsManager::LogDailyRewardCancel() {
  LogDailyRewardEvent(DailyRewardEvent::daily_reward_cancel, {}, {});
}

// An empty type or value means there is none and is left out, which is how the show and cancel
// events arrive here. It ends in LogPromotedEvent because the claim and double events are on the
// promotion list.
void AnalyticsManager::LogDailyRewardEvent(DailyRewardEvent event, const std::string& type, const std::string& value) {
  const std::string name = ToText(event);
  AnalyticsParams params{{"int_accumulated_count", TrackCounter::OnCounter(event)}};
  if (!type.empty()) params.Set("type", type);
  if (!value.empty()) params.Set("value", value);
  GameSystem::Log("Log daily reward event " + name + (type.empty() ? std::string() : " type = " + type) +
                      (value.empty() ? std::string() : " value = " + value),
                  LogLevel::Debug);
  LogPromotedEvent(name, params);
}

// ---- menu, navigation and audio events ----

std::string AnalyticsManager::GetButtonIdForEvents(ButtonID id) {
  // Two buttons, SelectSkins and Shop, share the name "shop". An id without a case gives an empty
  // text, which LogButtonClick takes as a reason to send nothing.
  switch (id) {
    case ButtonID::Songs: return "song_list";
    case ButtonID::DailyReward: return "daily_reward";
    case ButtonID::SelectSkins: return "shop";
    case ButtonID::Building: return "building";
    case ButtonID::Theme: return "theme";
    case ButtonID::Shop: return "shop";
    default: return {};
  }
}

void AnalyticsManager::LogButtonClick(ButtonID id) {
  const std::string feature = GetButtonIdForEvents(id);
  // Returns before the counter is advanced, so clicks on buttons without a name do not count.
  if (feature.empty()) {
    GameSystem::Log("Analytics Manager Fail to send All-Meta events, Null string for button id here", LogLevel::Debug);
    return;
  }
  LogEvent("button_click",
           AnalyticsParams{{"int_accumulated_count", TrackCounter::OnCounter(AllMetaEvent::button_click)},
                           {"feature", feature}});
}

void AnalyticsManager::LogHeartClick() {
  LogEvent("heart_click",
           AnalyticsParams{{"int_accumulated_count", TrackCounter::OnCounter(AllMetaEvent::heart_click)}});
}

void AnalyticsManager::LogButtonShow(ButtonShowFeature feature) {
  // Goes through the text overload, so both overloads share the same stored flags for a feature.
  LogButtonShow(ToText(feature));
}

void AnalyticsManager::LogButtonShow(const std::string& feature) {
  // One flag per feature: for "shop" the key is "button_show.shop". It is saved before the event
  // is logged, so a second call for that feature returns here, in later launches too.
  const std::string key = "button_show." + feature;
  if (engine::PlayerPrefs::GetInt(key, 0) != 0) return;
  engine::PlayerPrefs::SetInt(key, 1);
  engine::PlayerPrefs::Save();
  LogEvent("button_show", AnalyticsParams{{"int_accumulated_count", TrackCounter::OnCounter(AllMetaEvent::button_show)},
                                          {"feature", feature}});
}

void AnalyticsManager::LogNavigationEvent(NavigationEvent event, NavigationLocation location,
                                          const std::string* songName) {
  const std::string name = ToText(event);
  AnalyticsParams params{{"location", location}};
  // A null pointer leaves the name out, whereas an empty text is still sent as an empty name.
  if (songName) params.Set("song_name", *songName);
  GameSystem::Log("Log Navigation Event:  " + name + engine::Format(" location = {0}", ToText(location)) +
                      (songName ? " songName = " + *songName : std::string()),
                  LogLevel::Debug);
  LogEvent(name, params);
}

void AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation location, const std::string* currentSongName,
                                          const std::string* nextSongName) {
  const int count = TrackCounter::OnCounter(std::string("home_button"));
  // Without a prefix: the count goes out as text.
  AnalyticsParams params{{"location", location}, {"accumulated_count", std::to_string(count)}};
  if (currentSongName) params.Set("song_name", *currentSongName);
  if (nextSongName) params.Set("next_song_name", *nextSongName);
  // The seasonal event is attached only when the button was pressed on the event menu and an event
  // is active. Both song names are optional, and a null pointer omits them.
  if (location == HomeButtonLocation::event_menu) {
    const std::string eventId = ActiveEventId();
    if (!eventId.empty()) params.Set("seasonal_event", eventId);
  }
  GameSystem::Log("Log HomeButton Event :" + engine::Format(" location = {0}", ToText(location)) +
                      (currentSongName ? " song_name = " + *currentSongName : std::string()) +
                      (nextSongName ? " next_song_name = " + *nextSongName : std::string()) +
                      engine::Format(" accumulated_count = {0}", count),
                  LogLevel::Debug);
  LogEvent("home_button", params);
}

void AnalyticsManager::LogSongPreviewEvent(SongPreviewLocation location, const std::string* songName) {
  const int count = TrackCounter::OnCounter(std::string("song_preview"));
  // The count is text under an unprefixed key, as in LogHomeButtonEvent, so reports for these two
  // events hold it as text and not as a number.
  AnalyticsParams params{{"location", location}, {"accumulated_count", std::to_string(count)}};
  if (songName) params.Set("song_name", *songName);
  LogEvent("song_preview", params);
}

void AnalyticsManager::LogAudioEvent(AudioEvent event, const AudioDeviceInfo& info) {
  // Checked before the counter is advanced, so audio device changes that cannot be sent leave no
  // gap in the reported count.
  if (!GameSystem::FirebaseAvailable) return;
  const int count = TrackCounter::OnCounter(event);
  LogEvent(ToText(event), AnalyticsParams{{"type", ToText(info.deviceType)},
                                          {"raw_type", info.deviceRawType},
                                          {"name", info.deviceName},
                                          {"int_accumulated_count", count}});
}

// ---- other senders ----

void AnalyticsManager::LogForceUpdateEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  // Uses the text overload of LogEvent, so a caller can still have a value sent as a number by
  // giving its key the int or float prefix.
  LogEvent(name, params);
}

void AnalyticsManager::LogCMPEvent(const std::string& name) {
  LogEvent(name, AnalyticsParams{});
}

void AnalyticsManager::LogOpenAdsEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  AnalyticsParams inject = AnalyticsParams::FromTexts(params);
  // Impression events are sent exactly as given. The other names go through
  // AdEventTracking::LogAdEvent, which adds the connection and mediation and hands the event to
  // the hub's ad path.
  if (name == "ad_impression" || name == "ad_impression_zvk") {
    LogEventDirect(name, inject);
    return;
  }
  AdEventTracking::LogAdEvent(name, &inject);
}

// Bypasses what LogEvent adds: no availability check, no variant, no promotion hook, and keys keep
// their prefixes, so "int_level" is sent under that full name. Numbers stay numbers, a Bool goes
// out as its text, and a null is dropped with a warning.
void AnalyticsManager::LogEventDirect(const std::string& name, const AnalyticsParams& params) {
  Count(name, params);
  engine::Json sent = engine::Json::object();
  for (const auto& [key, value] : params) {
    switch (value.kind()) {
      case AnalyticsValue::Kind::Null: engine::Log::Warning("Parameter " + key + " is null"); break;
      case AnalyticsValue::Kind::Int: sent[key] = value.asInt(); break;
      case AnalyticsValue::Kind::Float: sent[key] = value.asFloat(); break;
      case AnalyticsValue::Kind::Bool:
      case AnalyticsValue::Kind::Text: sent[key] = value.Text(); break;
    }
  }
  engine::AnalyticsService::LogEvent(name, sent);
}

std::map<std::string, std::string> AnalyticsManager::lastParams(const std::string& name) {
  auto it = lastParams_->find(name);
  // An empty map is the answer for an event that was not logged, so it cannot be told apart from
  // one logged without parameters. The result is a copy, which later events do not change.
  return it == lastParams_->end() ? std::map<std::string, std::string>{} : it->second;
}

// ---- the ad-event path ----

void AnalyticsManager::LogAdEvent(const std::string& adEvent, bool addSongInfo, bool addRewardInfo,
                                  const AnalyticsParams* injectParams) {
  const int count = TrackCounter::OnCounter(adEvent);
  // Works on a copy, so the caller's list stays untouched. The song details go in first, because
  // InjectSongInfo checks what the caller supplied.
  AnalyticsParams params = injectParams ? *injectParams : AnalyticsParams{};
  if (addSongInfo) InjectSongInfo(params);
  params.Add("location", adLocation_.value());
  // Set comes after the injected values, so a count the caller put in gives way to the one taken
  // from the tracker above.
  params.Set("int_accumulated_count", count);
  if (addRewardInfo) InjectRewardInfo(params);
  LogEvent(adEvent, params);
  // Of the ad events only the two impressions are forwarded to attribution: interstitials at
  // counts 11 and 15, rewarded videos at 10 and 15. The counter read there is the one advanced at
  // the top of this method.
  if (adEvent == "fullads_show") SendAppsflyerEventAtIndex(adEvent, kFullAdsShowMilestones);
  if (adEvent == "videoads_show") SendAppsflyerEventAtIndex(adEvent, kVideoAdsShowMilestones);
}

void AnalyticsManager::InjectSongInfo(AnalyticsParams& params) {
  // If the caller already supplied a song id or name, nothing is added, so one event does not mix
  // facts from two songs. Only the injection is skipped; LogAdEvent still sends the event.
  if (params.Has("song_acm_id")) {
    engine::Log::Warning("Invalid: song_acm_id injected!");
    return;
  }
  if (params.Has("song_name")) {
    engine::Log::Warning("Invalid: song_name injected!");
    return;
  }
  const auto facts = DescribeSong(songInfo.value().get());
  if (!facts) {
    engine::Log::Warning("InjectSongInfo when song == null!");
    return;
  }
  params.Set("song_acm_id", facts->id);
  params.Set("song_name", facts->name);
  params.Set("song_unlock_type", ConvertUnlock(facts->unlockType));
}

void AnalyticsManager::InjectRewardInfo(AnalyticsParams& params) {
  // Reads what the latest ShowRewardVideo call stored in AdsManager, so that call must come before
  // the event. A reward of none adds nothing, and an empty item id leaves the reward name alone.
  const RewardType reward = AdsManager::CurrentReward();
  if (reward == RewardType::none) return;
  params.Set("reward", ToText(reward));
  const std::string& itemId = AdsManager::RewardItemId();
  if (itemId.empty()) return;
  GameSystem::Log("Current reward = " + ToText(reward) + ", reward id = " + itemId, LogLevel::Verbose);
  params.Set("item_id", itemId);
}

bool AnalyticsManager::AddSongInfo(RewardType type) {
  // Only these three rewards ask for song details in their ad events; a new reward that concerns a
  // song has to be listed here.
  for (RewardType listed : {RewardType::revive, RewardType::song_unlock, RewardType::song_building_reward})
    if (listed == type) return true;
  return false;
}

bool AnalyticsManager::AddRewardInfo(RewardType type) {
  // The list includes none, but InjectRewardInfo adds nothing for it, so that entry has no effect
  // on the event's parameters.
  for (RewardType listed :
       {RewardType::none, RewardType::revive, RewardType::song_unlock, RewardType::character_unlock,
        RewardType::extra_heart, RewardType::double_coin, RewardType::food_unlock, RewardType::slot_character_unlock,
        RewardType::character_unlock_building, RewardType::theme_building_reward, RewardType::song_building_reward,
        RewardType::decoration_unlock})
    if (listed == type) return true;
  return false;
}

void AnalyticsManager::BannerAdsShow() {
  LogBannerAdsEvent(AdsEvent::bannerads_show);
}

void AnalyticsManager::BannerAdsClick() {
  LogBannerAdsEvent(AdsEvent::bannerads_click);
}

void AnalyticsManager::LogBannerAdsEvent(AdsEvent event) {
  // Banner events do not pass through LogAdEvent, so the connection, location and mediation are
  // filled in here. The mediation text equals AdsManager::MEDIATION_NETWORK and has to change
  // along with it.
  const int count = TrackCounter::OnCounter(event);
  LogEvent(ToText(event), AnalyticsParams{{"connection", ConnectionText()},
                                          {"location", adLocation_.value()},
                                          {"int_accumulated_count", count},
                                          {"mediation", "ironsource"}});
}
