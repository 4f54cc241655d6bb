/*
 * Supplies tunable values to the game from built-in defaults and a remote service, and pushes them
 * into the systems that use them. AddDefaults has to run before Initialize, which hands those
 * defaults to the service and then fetches and activates. Until IsReady is set the typed getters
 * answer from the defaults; afterwards they ask the service and return to the defaults when a read
 * fails. Once activated, ApplyRemoteConfig passes the values on through hooks, skipping systems
 * that are not wired or not initialized.
 */
#include "shell/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/resources/Resources.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/RemoteConfigService.h"
#include "shell/BuildConfig.h"
#include "shell/GameSystem.h"

namespace {

using Service = engine::RemoteConfigService;

// The members Var0 to Var3 of the run's tutorial variants.
constexpr int kTutorialVariantCount = 4;

// The shape of the test device entry, for example {"deviceIds":["a","b"]}.
struct ListDeviceIds {
  std::vector<std::string> deviceIds;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("deviceIds", &ListDeviceIds::deviceIds));
};

// Adds the JSON field table to the plain AssetInfo without adding data, so a parsed record can be
// cut back to its base when it is returned.
struct AssetInfoRecord : RemoteConfig::AssetInfo {
  static constexpr auto jsonFields = std::make_tuple(
      engine::JsonField("platform", &AssetInfo::platform), engine::JsonField("contentType", &AssetInfo::contentType),
      engine::JsonField("timeStamp", &AssetInfo::timeStamp),
      engine::JsonField("requiredBuild", &AssetInfo::requiredBuild), engine::JsonField("url", &AssetInfo::url),
      engine::JsonField("hash", &AssetInfo::hash), engine::JsonField("crc", &AssetInfo::crc),
      engine::JsonField("offline", &AssetInfo::offline));
};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Accepts a number only when it fills the whole trimmed text: " +7 " gives 7, while "12px" fails.
// In that failing case out already holds 12, so callers must reset it rather than rely on its old
// value.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const std::string s = Trim(text);
  if (s.empty()) return false;
  // std::from_chars does not accept a leading plus sign, so it is stepped over.
  const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
  const char* end = s.data() + s.size();
  auto [at, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && at == end;
}

}  // namespace

void RemoteConfig::AddDefaults() {
  // The type of each value matters, because the getters convert by it. Texts are written as
  // std::string since, under older std::variant rules, a bare literal could become the bool
  // alternative. The assignment replaces the whole list, so a repeated call adds no duplicates.
  config_defaults = std::vector<std::pair<std::string, Value>>{
      {TUTORIAL_FS_AD, true},
      {SONG_CONTROL, LoadDefaultSongControl()},
      {SURVEY_CONTROL, GetDefaultSurveyControl()},
      {FS_CAPPING_LAST_FS, 15},
      {FS_CAPPING_LAST_RW, 10},
      {FS_CAPPING_SONG_START, 10},
      {ADMIN_CODE, BuildConfig::AdminCode()},
      {MENU_FS_CAPPING_FROM_SCREEN_OPEN, 9999},
      {ADS_NOTICE_DURATION, 0},
      {BANNER_ADS_ENABLED, false},
      {CHINA_RESTRICTION, true},
      {VARIANT_NAME, std::string()},
      {CHARACTER_PER_ROW, 3},
      {BANNER_CONTROL_BY_SONG, 0},
      {AD_WAITING_TIME, 0},
      {SUMMER_EVENT_CONTROL, 0},
      {WAIT_FOR_LOADING_AD, false},
      {TUTORIAL_SONG_INDEX, 0},
      {TEST_DEVICES, std::string()},
      {SEASONAL_EVENT_CONFIG, std::string("off")},
      {TUTORIAL_VARIANT, 0},
      {LUNAR_NEW_YEAR_SONG, std::string("GongXiGongXi_WexoCats")},
      {SOCIAL_EVENT_REWARD, false},
      {SOCIAL_EVENT_GIFT, false},
      {SOCIAL_GIFT_CODE_REWARD_URL, std::string("https://social.dravonquil.invalid/wexocats/posts/gift-code")},
      {SOCIAL_MERCH_REWARD_URL, std::string("https://social.dravonquil.invalid/wexocats/posts/merch")},
      {ENABLE_APP_OPEN_ADS, false},
      {RESULT_SCREEN_VARIANT, 0},
      {UPDATE_CONTENT_ASSETS, std::string()},
  };
  GameSystem::LogCheckpoint("RemoteConfig.AddDefaults");
}

// The steps are nested callbacks because each needs the one before it to have finished. The
// results of fetching and activating are ignored on purpose of the flow: the game becomes ready
// either way, and IsFetched tells whether the last fetch succeeded.
void RemoteConfig::Initialize() {
  GameSystem::Log("RemoteConfig:Initialize", LogLevel::Debug);
  std::map<std::string, std::string> defaults;
  // The service takes its defaults as text, so true becomes "true" and 15 becomes "15".
  for (const auto& [key, value] : config_defaults.value()) defaults[key] = ValueText(value);
  Service::SetDefaultsAsync(defaults, [] {
    GameSystem::Log("RemoteConfig: SetDefaultsAsync completed", LogLevel::Debug);
    const bool reload = SettingManager::GetBool(SettingManager::SettingName::ReloadRemoteConfig);
    // An expiration of 0 asks for fresh values instead of cached ones when the reload setting is
    // on.
    Service::FetchAsync(reload ? 0 : kCacheExpirationSeconds, [](bool) {
      GameSystem::LogCheckpoint("RemoteConfig: FetchAsync completed");
      Service::ActivateAsync([](bool) {
        GameSystem::LogCheckpoint("RemoteConfig: ActivateAsync completed");
        // Set before the event so that its handlers already read the service's values. IsFetched
        // is updated after them, and the values are applied last.
        IsReady = true;
        OnRemoteConfigReady.Invoke();
        IsFetched = Service::LastFetchStatus() == Service::FetchStatus::Success;
        ApplyRemoteConfig();
      });
    });
  });
  GameSystem::LogCheckpoint("RemoteConfig.Initialize");
}

// Gives nothing for a key without a built-in default. The getters then fall back to an empty text,
// 0 or false.
std::optional<RemoteConfig::Value> RemoteConfig::GetDefault(const std::string& key) {
  for (const auto& [name, value] : config_defaults.value()) {
    if (name == key) return value;
  }
  return std::nullopt;
}

std::string RemoteConfig::ValueText(const Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  // std::get throws when the value holds another type, so a new alternative in Value needs its own
  // branch above.
  return std::get<std::string>(value);
}

std::string RemoteConfig::DefaultText(const std::string& key) {
  std::optional<Value> value = GetDefault(key);
  return value ? ValueText(*value) : std::string();
}

// An empty text from the service is a valid answer and is returned as it is; only a failed read
// leads to the default.
std::string RemoteConfig::GetStringConfig(const std::string& key) {
  if (!IsReady) {
    std::string value = DefaultText(key);
    GameSystem::Log("GetDefaultString:" + key + " = " + value, LogLevel::Debug);
    return value;
  }
  engine::RemoteValue<std::string> read = Service::GetString(key);
  if (read) return *read.value;
  GameSystem::Log("RemoteConfig GetString Exception: " + key + " error=" + read.error, LogLevel::Error);
  return DefaultText(key);
}

int RemoteConfig::GetIntConfig(const std::string& key) {
  // Converts the default by its stored type: an int is used directly, true gives 1, and a text is
  // parsed. A missing key gives 0.
  auto fallback = [&key] {
    int result = 0;
    if (std::optional<Value> value = GetDefault(key)) {
      if (const int* i = std::get_if<int>(&*value)) {
        result = *i;
      } else if (const bool* b = std::get_if<bool>(&*value)) {
        result = *b ? 1 : 0;
      } else if (!ParseNumber(std::get<std::string>(*value), result)) {
        GameSystem::Log(
            "GetDefaultInt key = " + key + ", error: \"" + std::get<std::string>(*value) + "\" is not a whole number",
            LogLevel::Debug);
        // Needed because a failed parse can leave the leading digits in result, as "12px" leaves
        // 12.
        result = 0;
      }
    }
    return result;
  };
  if (!IsReady) {
    const int result = fallback();
    GameSystem::Log(engine::Format("GetDefaultInt:{0} = {1}", key, result), LogLevel::Debug);
    return result;
  }
  engine::RemoteValue<std::int64_t> read = Service::GetInt64(key);
  if (read) return static_cast<int>(*read.value);
  GameSystem::Log("RemoteConfig GetInt Exception: " + key + " error=" + read.error, LogLevel::Error);
  return fallback();
}

float RemoteConfig::GetFloatConfig(const std::string& key) {
  auto fallback = [&key] {
    float result = 0.0f;
    if (std::optional<Value> value = GetDefault(key)) {
      if (const int* i = std::get_if<int>(&*value)) {
        result = static_cast<float>(*i);
      } else if (const bool* b = std::get_if<bool>(&*value)) {
        result = *b ? 1.0f : 0.0f;
      } else if (!ParseNumber(std::get<std::string>(*value), result)) {
        GameSystem::Log(
            "GetDefaultFloat key = " + key + ", error: \"" + std::get<std::string>(*value) + "\" is not a number",
            LogLevel::Debug);
        result = 0.0f;
      }
    }
    return result;
  };
  if (!IsReady) {
    const float result = fallback();
    GameSystem::Log(engine::Format("GetDefaultFloat:{0} = {1}", key, result), LogLevel::Debug);
    return result;
  }
  // Read as text rather than as a number so that a decimal written with a comma can be mended
  // before parsing.
  engine::RemoteValue<std::string> read = Service::GetString(key);
  std::string error = read.error;
  if (read) {
    // A comma or slash decimal is never a valid number as written, so mending it always is safe.
    std::string text = *read.value;
    // ParseNumber knows only the dot, whatever the locale: "1,5" becomes "1.5" and gives 1.5.
    std::replace(text.begin(), text.end(), ',', '.');
    std::replace(text.begin(), text.end(), '/', '.');
    float result = 0.0f;
    if (ParseNumber(text, result)) return result;
    // Quotes the text as the service sent it, not the mended copy, so the log shows what has to be
    // corrected in the configuration.
    error = "\"" + *read.value + "\" is not a number";
  }
  GameSystem::Log("RemoteConfig GetFloat Exception: " + key + " error=" + error, LogLevel::Error);
  return fallback();
}

bool RemoteConfig::GetBoolConfig(const std::string& key) {
  // A number counts as true unless it is 0. A text default gives false, even when it reads "true".
  auto fallback = [&key] {
    std::optional<Value> value = GetDefault(key);
    if (!value) return false;
    if (const bool* b = std::get_if<bool>(&*value)) return *b;
    if (const int* i = std::get_if<int>(&*value)) return *i != 0;
    return false;
  };
  if (!IsReady) return fallback();
  engine::RemoteValue<bool> read = Service::GetBool(key);
  if (read) return *read.value;
  GameSystem::Log("RemoteConfig GetBool Exception: " + key + " error=" + read.error, LogLevel::Error);
  return fallback();
}

bool RemoteConfig::IsAdminCode(const std::string& text) {
  const std::string code = GetStringConfig(ADMIN_CODE);
  // An empty code matches nothing; without that test, blank input would be accepted whenever no
  // code is configured.
  return !code.empty() && Trim(text) == code;
}

// A missing asset gives an empty text and a warning. One that exists but cannot be read also gives
// an empty text, without this warning.
std::string RemoteConfig::LoadJsonAsset(const std::string& name) {
  if (!engine::Resources::Exists("Json/" + name)) {
    GameSystem::Log("LoadJsonAsset: the game has no built-in Json/" + name + "; its default is empty",
                    LogLevel::Warning);
    return {};
  }
  return engine::Resources::LoadText("Json/" + name).value_or(std::string());
}

// The checks run from syntax to shape to fields, and the first that fails names the error. The
// caller gets either a parsed record or nothing.
std::optional<RemoteConfig::AssetInfo> RemoteConfig::GetAssetInfoFromJson(const std::string& json) {
  std::optional<engine::Json> parsed = engine::ParseJson(json, "asset info");
  std::string error;
  AssetInfoRecord record;
  if (!parsed) {
    error = "not valid JSON";
  } else if (!parsed->is_object()) {
    error = "not a JSON object";
  } else if (!engine::FromJson(*parsed, record, "asset info")) {
    error = "not an asset record";
  }
  if (!error.empty()) {
    engine::Log::Error("GetAssetInfoFromJson Error:" + error);
    return std::nullopt;
  }
  return static_cast<AssetInfo>(record);
}

void RemoteConfig::ApplyRemoteConfig() {
  GameSystem::Log("ApplyRemoteConfig", LogLevel::Debug);
  // Lists the values in the order of the defaults; a key whose read fails shows as empty.
  for (const auto& [key, value] : config_defaults.value()) {
    engine::RemoteValue<std::string> read = Service::GetString(key);
    GameSystem::Log(key + "=" + read.value.value_or(std::string()), LogLevel::Debug);
  }
  // Each of these steps makes its own checks and returns alone, so a system that is not ready does
  // not hold up the ones after it.
  ApplySongControl();
  ApplyShopPriceControl();
  ApplySurveyControl();
  ApplyBannerAdsControl();
  ApplyTestDevice();
  ApplyTutorialVariant();
  ApplyResultAdsImprovement();
  if (hooks->updateConsent) hooks->updateConsent();
  if (hooks->checkForceUpdate) hooks->checkForceUpdate(GetStringConfig(GDK_FORCE_UPDATE));
}

void RemoteConfig::ApplySongControl() {
  const Hooks& h = hooks.value();
  // Nothing is remembered on an early return, so a catalogue that is initialized later needs
  // another call to receive its control text. The hook is tested before it is called because
  // calling an empty std::function throws.
  if (!h.applySongControl || !h.songCatalogueInitialized || !h.songCatalogueInitialized()) return;
  h.applySongControl(GameSystem::IsEditor() ? LoadDefaultSongControl() : GetStringConfig(SONG_CONTROL));
}

void RemoteConfig::ApplyShopPriceControl() {
  const Hooks& h = hooks.value();
  if (!h.applyShopControl || !h.shopInitialized || !h.shopInitialized()) return;
  h.applyShopControl(GetStringConfig(SHOP_PRICING));
}

void RemoteConfig::ApplyBuildingPriceControl() {
  const Hooks& h = hooks.value();
  if (!h.applyBuildingItemPricing || !h.shopInitialized || !h.shopInitialized()) return;
  h.applyBuildingItemPricing(GetStringConfig(BUILDING_PRICING));
}

void RemoteConfig::ApplySurveyControl() {
  const Hooks& h = hooks.value();
  if (!h.applySurveyControl || !h.surveyInitialized || !h.surveyInitialized()) return;
  h.applySurveyControl(GetStringConfig(SURVEY_CONTROL));
}

void RemoteConfig::ApplyBannerAdsControl() {
  if (!hooks->applyBannerAdsControl) return;
  hooks->applyBannerAdsControl(GetBoolConfig(BANNER_ADS_ENABLED), GetIntConfig(BANNER_ADS_BY_SESSION));
}

// An empty entry means no test devices and is no error. Ids from repeated calls add up in
// testDeviceIds: a known id is not added twice, and one missing from a newer list is not removed.
void RemoteConfig::ApplyTestDevice() {
  const std::string text = GetStringConfig(TEST_DEVICES);
  if (text.empty()) return;
  std::optional<engine::Json> parsed = engine::ParseJson(text, TEST_DEVICES);
  ListDeviceIds list;
  if (!parsed || !parsed->is_object() || !engine::FromJson(*parsed, list, TEST_DEVICES)) {
    GameSystem::Log("RemoteConfig.ApplyTestDevice error:" +
                        std::string(parsed ? "not an object of \"deviceIds\"" : "not valid JSON"),
                    LogLevel::Error);
    return;
  }
  if (!parsed->contains("deviceIds")) return;
  for (const std::string& id : list.deviceIds) {
    if (std::find(testDeviceIds.begin(), testDeviceIds.end(), id) == testDeviceIds.end()) testDeviceIds.push_back(id);
  }
  CheckTestDevice();
}

void RemoteConfig::CheckTestDevice() {
  // Once the device is recognised, later calls stop here, so joinInternalTesting is not called
  // again while the flag is set.
  if (IsTestDevice) return;
  const std::string device = engine::DeviceInfo::uniqueIdentifier();
  if (std::find(testDeviceIds.begin(), testDeviceIds.end(), device) == testDeviceIds.end()) return;
  IsTestDevice = true;
  if (hooks->joinInternalTesting) hooks->joinInternalTesting();
}

void RemoteConfig::ApplyTutorialVariant() {
  const int variant = GetIntConfig(TUTORIAL_VARIANT);
  // Variants 0 to 3 are accepted; a value such as 4 leaves the current setting alone.
  if (variant < 0 || variant >= kTutorialVariantCount) return;
  // Changing the variant under a running game would alter its tutorial midway, so it is skipped
  // once the hook reports a start.
  if (hooks->gameStarted && hooks->gameStarted()) {
    engine::Log::Warning("Skip ApplyTutorialVariant due to song already started");
    return;
  }
  // Stored before the setup hook runs, so that the hook can already find the new variant in the
  // settings.
  SettingManager::SetInt(SettingManager::SettingName::TutorialConfigVariant, variant);
  engine::Log::Warning(engine::Format("ApplyTutorialVariant:{0}", variant));
  if (hooks->setupTutorialConfig) hooks->setupTutorialConfig();
}

void RemoteConfig::ApplyResultAdsImprovement() {
  const int variant = GetIntConfig(RESULT_SCREEN_VARIANT);
  SettingManager::SetDefault(SettingManager::SettingName::ResultAdsImprovement, variant);
  // Reduces the variant to a switch: 0 gives 0, while 1 or 2 gives 1.
  SettingManager::SetDefault(SettingManager::SettingName::ViewEndResult, variant != 0 ? 1 : 0);
}

void RemoteConfig::ApplyValueWithinList(const std::string& key, int listSize, SettingManager::SettingName setting) {
  const int value = GetIntConfig(key);
  // Takes the value as an index: with a listSize of 3, 0 to 2 are accepted and 3 is ignored. An
  // empty list accepts nothing, and the setting then stays as it was.
  if (value >= 0 && value < listSize) SettingManager::SetDefault(setting, value);
}
