#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "shell/SettingManager.h"

// The remote-configuration store: the built-in defaults, handed to the platform's service at
// start-up, then the fetched values, pushed into the parts that take them once they are active.
// Until then the getters answer the defaults.
class RemoteConfig {
 public:
  using Value = std::variant<bool, int, std::string>;

  // The receivers above this layer, registered by the game's wiring. An unset hook skips its step.
  struct Hooks {
    std::function<bool()> songCatalogueInitialized;
    std::function<void(const std::string&)> applySongControl;
    std::function<bool()> shopInitialized;
    std::function<void(const std::string&)> applyShopControl;
    std::function<void(const std::string&)> applyBuildingItemPricing;
    std::function<bool()> surveyInitialized;
    std::function<void(const std::string&)> applySurveyControl;
    // The banner switch and the banner-by-session count; the gateway recomputes its rule.
    std::function<void(bool, int)> applyBannerAdsControl;
    std::function<void()> joinInternalTesting;
    std::function<bool()> gameStarted;
    std::function<void()> setupTutorialConfig;
    std::function<void()> updateConsent;
    std::function<void(const std::string&)> checkForceUpdate;
  };

  // One content bundle as the content lists describe it.
  struct AssetInfo {
    std::string platform;
    std::string contentType;
    std::int64_t timeStamp = 0;
    int requiredBuild = 0;
    std::string url;
    std::string hash;
    std::uint32_t crc = 0;
    bool offline = false;
  };

  static inline const std::string TUTORIAL_FS_AD = "tutorial_fs_ad";
  static inline const std::string SONG_CONTROL = "song_control";
  static inline const std::string SURVEY_CONTROL = "demographics_survey";
  static inline const std::string FS_CAPPING_LAST_FS = "fs_capping_from_last_fs";
  static inline const std::string FS_CAPPING_LAST_RW = "fs_capping_from_last_rw";
  static inline const std::string FS_CAPPING_SONG_START = "fs_capping_from_song_start";
  static inline const std::string ADMIN_CODE = "admin_code";
  static inline const std::string MENU_FS_CAPPING_FROM_SCREEN_OPEN = "menu_fs_capping_from_screen_open";
  static inline const std::string ADS_NOTICE_DURATION = "ads_notice_duration";
  static inline const std::string BANNER_ADS_ENABLED = "banner_ad_enabled";
  static inline const std::string CHINA_RESTRICTION = "china_restriction";
  static inline const std::string VARIANT_NAME = "variant_name";
  static inline const std::string CHARACTER_PER_ROW = "character_per_row";
  static inline const std::string BANNER_CONTROL_BY_SONG = "banner_control_by_song";
  static inline const std::string AD_WAITING_TIME = "ad_waiting_time";
  static inline const std::string SUMMER_EVENT_CONTROL = "summer_event_control";
  static inline const std::string WAIT_FOR_LOADING_AD = "wait_for_loading_ad";
  static inline const std::string TUTORIAL_SONG_INDEX = "tutorial_song_index";
  static inline const std::string TEST_DEVICES = "test_devices";
  static inline const std::string SEASONAL_EVENT_CONFIG = "seasonal_event_config";
  static inline const std::string TUTORIAL_VARIANT = "tutorial_variant";
  static inline const std::string LUNAR_NEW_YEAR_SONG = "lunar_new_year_song";
  static inline const std::string SOCIAL_EVENT_REWARD = "social_event_reward";
  static inline const std::string SOCIAL_EVENT_GIFT = "social_event_gift";
  static inline const std::string SOCIAL_GIFT_CODE_REWARD_URL = "social_giftcode_reward_url";
  static inline const std::string SOCIAL_MERCH_REWARD_URL = "social_merch_reward_url";
  static inline const std::string ENABLE_APP_OPEN_ADS = "enable_app_open_ads";
  static inline const std::string RESULT_SCREEN_VARIANT = "result_screen_variant";
  static inline const std::string UPDATE_CONTENT_ASSETS = "update_content_assets";
  static inline const std::string BANNER_ADS_BY_SESSION = "banner_ad_by_session";
  static inline const std::string SHOP_PRICING = "shop_pricing";
  static inline const std::string BUILDING_PRICING = "building_pricing";
  static inline const std::string CMP = "enable_cmp";
  static inline const std::string GDK_FORCE_UPDATE = "gdk_force_update";
  // Where the downloadable songs are served from in place of the built-in address (no default).
  static inline const std::string CONTENT_ORIGIN = "content_origin";

  // The fetch keeps its result this long unless the ReloadRemoteConfig setting is on.
  static constexpr std::int64_t kCacheExpirationSeconds = 24 * 60 * 60;

 private:
  struct State {
    std::vector<std::pair<std::string, Value>> config_defaults;
    bool IsReady = false;
    bool IsFetched = false;
    bool IsTestDevice = false;
    int StartTimeout = 30;
    std::vector<std::string> testDeviceIds{"5d41c0a7e93b4f2e8c6a1b7d9e0f3a24"};
    engine::Event<> OnRemoteConfigReady;
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::config_defaults> config_defaults{};
  // True once the remote values are active; never false again.
  static constexpr engine::Shared<&State::IsReady> IsReady{};
  // The last fetch of the service succeeded.
  static constexpr engine::Shared<&State::IsFetched> IsFetched{};
  static constexpr engine::Shared<&State::IsTestDevice> IsTestDevice{};
  // Seconds since launch after which a reader waiting for readiness stops waiting.
  static constexpr engine::Shared<&State::StartTimeout> StartTimeout{};
  static constexpr engine::Shared<&State::testDeviceIds> testDeviceIds{};
  static constexpr engine::Shared<&State::OnRemoteConfigReady> OnRemoteConfigReady{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  static void AddDefaults();
  // Hands the defaults to the service, fetches, activates and applies (on later frames).
  static void Initialize();

  static std::string GetStringConfig(const std::string& key);
  static int GetIntConfig(const std::string& key);
  static float GetFloatConfig(const std::string& key);
  static bool GetBoolConfig(const std::string& key);
  static std::optional<Value> GetDefault(const std::string& key);
  // The whole text is the tester code (a longer text that holds it is not).
  static bool IsAdminCode(const std::string& text);

  // The text of the built-in resource "Json/" + name; empty when it does not exist.
  static std::string LoadJsonAsset(const std::string& name);
  static std::string LoadDefaultSongControl() { return LoadJsonAsset("SongControl"); }
  static std::string GetDefaultSurveyControl() { return LoadJsonAsset("Demographics_Survey"); }
  static std::optional<AssetInfo> GetAssetInfoFromJson(const std::string& json);

  static void ApplyRemoteConfig();
  static void ApplySongControl();
  static void ApplyShopPriceControl();
  // Also run when the tower scene opens.
  static void ApplyBuildingPriceControl();
  static void ApplySurveyControl();
  static void ApplyBannerAdsControl();
  static void ApplyTestDevice();
  static void ApplyTutorialVariant();
  static void ApplyResultAdsImprovement();
  static void CheckTestDevice();
  // Makes the key's whole number the setting's default when it indexes a list of that size.
  static void ApplyValueWithinList(const std::string& key, int listSize, SettingManager::SettingName setting);

 private:
  static std::string DefaultText(const std::string& key);
  static std::string ValueText(const Value& value);
};
