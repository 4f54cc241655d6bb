/*
 * Follows remote settings from the built-in defaults, through the fetch chain, into the rest of
 * the game. The defaults are laid down first; the service then receives them, fetches and
 * activates over later frames. When readiness is raised, the getters switch to the active values,
 * and apply steps hand them to settings, ads, songs and the test-device state. Most tests fill a
 * fake service with text, run this chain and read what arrived. Looped cases relaunch first so
 * that one round's readiness and settings do not reach the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/RemoteConfigService.h"
#include "run/GameplaySceneManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "shell/screens/ForceUpdateController.h"
#include "shell/startup/GameScenes.h"
#include "songs/SongManager.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"

using Setting = SettingManager::SettingName;
using testsupport::FakeRemoteConfig;

namespace {

class RemoteConfigTest : public testsupport::GameTest {
 protected:
  // Attaches the service, runs the start-up steps and waits for readiness.
  void MakeReady() {
    // Tests must fill in the service before calling this, because values are applied as part of
    // becoming ready. A failed wait ends only this helper, so the caller's own checks still run.
    engine::RemoteConfigService::SetBackend(&service);
    RemoteConfig::AddDefaults();
    RemoteConfig::Initialize();
    ASSERT_TRUE(host->StepUntil([] { return RemoteConfig::IsReady.value(); }, 20));
  }
  FakeRemoteConfig service;
};

TEST_F(RemoteConfigTest, BuiltInDefaultsAnswerBeforeReadiness) {
  RemoteConfig::AddDefaults();
  // The service already holds other values; they do not count before activation.
  service.remote = {{"tutorial_fs_ad", "false"}, {"character_per_row", "7"}};
  engine::RemoteConfigService::SetBackend(&service);
  EXPECT_EQ(RemoteConfig::GetIntConfig("character_per_row"), 3);
  EXPECT_EQ(RemoteConfig::GetStringConfig("seasonal_event_config"), "off");
  // Keys without a default answer with the empty value of the type asked for: 0, an empty text or
  // false.
  EXPECT_EQ(RemoteConfig::GetIntConfig("banner_ad_by_session"), 0);
  EXPECT_EQ(RemoteConfig::GetStringConfig("shop_pricing"), "");
  EXPECT_TRUE(RemoteConfig::GetBoolConfig("tutorial_fs_ad"));
  EXPECT_TRUE(RemoteConfig::GetBoolConfig("china_restriction"));
  EXPECT_FALSE(RemoteConfig::GetBoolConfig("enable_cmp"));
  EXPECT_FLOAT_EQ(RemoteConfig::GetFloatConfig("fs_capping_from_last_fs"), 15.0f);
  EXPECT_FLOAT_EQ(RemoteConfig::GetFloatConfig("menu_fs_capping_from_screen_open"), 9999.0f);
  EXPECT_EQ(RemoteConfig::GetStringConfig("lunar_new_year_song"), "GongXiGongXi_WexoCats");
  const std::string songControl = RemoteConfig::GetStringConfig("song_control");
  // This default is a whole document obtained from a loader, so it is compared with the loader's
  // result and not with a literal.
  EXPECT_EQ(songControl, RemoteConfig::LoadDefaultSongControl());
  EXPECT_NE(songControl.find("SunnyWindow_WexoCats"), std::string::npos);
}

TEST_F(RemoteConfigTest, DefaultsFollowTheKeyTableAndLeaveFiveKeysWithout) {
  RemoteConfig::AddDefaults();
  EXPECT_TRUE(host->log().Contains("RemoteConfig.AddDefaults"));
  const auto& defaults = RemoteConfig::config_defaults.value();
  // The defaults keep the order of the key table, and the first, seventh and last entries pin it.
  // A new key with a default changes this count.
  ASSERT_EQ(defaults.size(), 29u);
  EXPECT_EQ(defaults.front().first, "tutorial_fs_ad");
  EXPECT_EQ(defaults[6].first, "admin_code");
  EXPECT_EQ(defaults.back().first, "update_content_assets");
  for (const char* key :
       {"banner_ad_by_session", "shop_pricing", "building_pricing", "enable_cmp", "gdk_force_update"}) {
    // An absent default is tested through the optional, because the getters cannot tell it from a
    // default that is empty, zero or false.
    EXPECT_FALSE(RemoteConfig::GetDefault(key).has_value()) << key;
  }
  // The code is held as text although it is made of digits, so the type is compared along with the
  // content.
  EXPECT_EQ(RemoteConfig::GetDefault("admin_code"), RemoteConfig::Value(std::string("507942")));
}

TEST_F(RemoteConfigTest, AdminCodeMatchesOnlyAsAWholeText) {
  RemoteConfig::AddDefaults();
  struct Case {
    std::string typed;
    bool admin;
  };
  // Blanks around the typed text are ignored. Beyond that the whole text has to match: extra
  // characters on either side, a missing last digit and empty input are all refused.
  const Case cases[] = {{"507942", true},   {" 507942 ", true}, {"x507942y", false},
                        {"1507942", false}, {"50794", false},   {"", false}};
  for (const auto& c : cases) EXPECT_EQ(RemoteConfig::IsAdminCode(c.typed), c.admin) << "'" << c.typed << "'";
}

TEST_F(RemoteConfigTest, FetchChainRunsItsStepsInOrderOnLaterFrames) {
  struct Case {
    bool reload;
    bool fetchSucceeds;
    std::int64_t expiration;
  };
  // The reload setting decides the expiration passed to the fetch: 0 when it is on, 86400 when it
  // is off. The second case also fails its fetch, and the chain must still reach readiness, with
  // only the fetched flag left false.
  const Case cases[] = {{false, true, 86400}, {true, false, 0}};
  for (const auto& c : cases) {
    Relaunch();
    FakeRemoteConfig fake;
    fake.fetchSucceeds = c.fetchSucceeds;
    // The chain reads this setting when it fetches, so it is stored before the chain is started.
    SettingManager::SetBool(Setting::ReloadRemoteConfig, c.reload);
    int raised = 0;
    bool readyWhenRaised = false;
    // Subscribers do not outlive the engine, so each round adds its own after the relaunch. The
    // flag is copied inside the handler to show that readiness is already set when the event is
    // raised.
    RemoteConfig::OnRemoteConfigReady.Add([&] {
      ++raised;
      readyWhenRaised = RemoteConfig::IsReady;
    });
    engine::RemoteConfigService::SetBackend(&fake);
    host->log().Clear();
    RemoteConfig::AddDefaults();
    RemoteConfig::Initialize();
    // Nothing completes inside the call itself; each stage finishes on a later frame.
    EXPECT_FALSE(RemoteConfig::IsReady);
    ASSERT_TRUE(host->StepUntil([] { return RemoteConfig::IsReady.value(); }, 20));
    // The extra steps leave room for a second notification, which the count of one below would
    // reveal.
    host->Step(3);

    const std::vector<std::string> order = {"RemoteConfig.AddDefaults",
                                            "RemoteConfig:Initialize",
                                            "RemoteConfig.Initialize",
                                            "RemoteConfig: SetDefaultsAsync completed",
                                            "RemoteConfig: FetchAsync completed",
                                            "RemoteConfig: ActivateAsync completed",
                                            "ApplyRemoteConfig"};
    size_t next = 0;
    for (const auto& line : host->log().lines()) {
      // The index moves on only when a line contains the next expected text. Other lines may lie
      // between, but a step that is missing or out of order stops the index there, and the message
      // names that step.
      if (next < order.size() && line.text.find(order[next]) != std::string::npos) ++next;
    }
    EXPECT_EQ(next, order.size()) << "stopped before " << (next < order.size() ? order[next] : "");
    EXPECT_TRUE(host->log().Contains("character_per_row=3"));
    // The vector holds one entry per fetch, so this also proves that a single fetch was made.
    EXPECT_EQ(fake.expirations, std::vector<std::int64_t>{c.expiration});
    // The defaults reach the service as text, whatever type they have in the table.
    EXPECT_EQ(fake.defaults.at("character_per_row"), "3");
    EXPECT_EQ(fake.defaults.at("tutorial_fs_ad"), "true");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(readyWhenRaised);
    EXPECT_EQ(RemoteConfig::IsFetched.value(), c.fetchSucceeds);
  }
}

TEST_F(RemoteConfigTest, DecimalsWithACommaOrSlashAreMendedAndOthersFallBack) {
  struct Case {
    std::string remote;
    bool fetchSucceeds;
    float expected;
    bool error;
  };
  // A comma or slash stands for the decimal point, so 12/5 reads as 12.5 and not as a division.
  // Text with no number in it, and empty text, give the default of 15 and an error. Comma input is
  // tried with a failed and with a successful fetch, and the result is the same.
  const Case cases[] = {{"12,5", false, 12.5f, false}, {"12/5", false, 12.5f, false}, {"abc", false, 15.0f, true},
                        {"12,5", true, 12.5f, false},  {"7.25", true, 7.25f, false},  {"", true, 15.0f, true}};
  for (const auto& c : cases) {
    Relaunch();
    service = FakeRemoteConfig();
    service.fetchSucceeds = c.fetchSucceeds;
    service.remote = {{"fs_capping_from_last_fs", c.remote}};
    MakeReady();
    // Start-up may log on its own account; clearing here ties an error to the single read that
    // follows.
    host->log().Clear();
    EXPECT_FLOAT_EQ(RemoteConfig::GetFloatConfig("fs_capping_from_last_fs"), c.expected) << c.remote;
    EXPECT_EQ(host->log().Contains("RemoteConfig GetFloat Exception: fs_capping_from_last_fs error="), c.error)
        << c.remote;
  }
}

TEST_F(RemoteConfigTest, ActiveValuesAnswerOnceReadyAndBadOnesFallBackToTheDefault) {
  // One remote value per kind of outcome: valid number, switch and text, a word that is no
  // boolean, a number with a trailing letter, and a number too large for 32 bits.
  service.remote = {{"character_per_row", "5"},      {"tutorial_fs_ad", "false"},
                    {"seasonal_event_config", "on"}, {"china_restriction", "maybe"},
                    {"ad_waiting_time", "2x"},       {"banner_ad_by_session", "4294967299"}};
  MakeReady();
  EXPECT_EQ(RemoteConfig::GetIntConfig("character_per_row"), 5);
  EXPECT_FALSE(RemoteConfig::GetBoolConfig("tutorial_fs_ad"));
  EXPECT_EQ(RemoteConfig::GetStringConfig("seasonal_event_config"), "on");
  // 64-bit values are cut to 32 bits.
  EXPECT_EQ(RemoteConfig::GetIntConfig("banner_ad_by_session"), 3);
  // The word is neither true nor false, so the built-in true stands and the failure is logged.
  EXPECT_TRUE(RemoteConfig::GetBoolConfig("china_restriction"));
  EXPECT_TRUE(host->log().Contains("RemoteConfig GetBool Exception: china_restriction error="));
  // The text is refused as a whole; its leading 2 is not used.
  EXPECT_EQ(RemoteConfig::GetIntConfig("ad_waiting_time"), 0);
  EXPECT_TRUE(host->log().Contains("RemoteConfig GetInt Exception: ad_waiting_time error="));
  EXPECT_EQ(RemoteConfig::GetStringConfig("gdk_force_update"), "");
}

TEST_F(RemoteConfigTest, ListedDeviceBecomesATestDeviceAndJoinsTestingOnce) {
  const std::string device = "0123456789abcdef0123456789abcdef";
  // The identifier has to be set before readiness, since that is when the list is compared with
  // it.
  engine::DeviceInfo::SetUniqueIdentifier(device);
  service.remote = {{"test_devices", R"({"deviceIds": ["ffffffffffffffffffffffffffffffff", ")" + device + "\"]}"}};
  MakeReady();
  EXPECT_TRUE(RemoteConfig::IsTestDevice);
  EXPECT_TRUE(AnalyticsManager::internalTester());
  // Both steps have already run during start-up. Repeating them must neither send the event again
  // nor add the device to the list a second time.
  RemoteConfig::ApplyTestDevice();
  RemoteConfig::CheckTestDevice();
  EXPECT_EQ(AnalyticsManager::sentCounts().at("internal_testing"), 1);
  const auto& ids = RemoteConfig::testDeviceIds.value();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), device), 1);
  EXPECT_EQ(ids.size(), 3u);
}

TEST_F(RemoteConfigTest, TestDeviceListThatDoesNotNameThisDeviceOrDoesNotParseChangesNothing) {
  engine::DeviceInfo::SetUniqueIdentifier("0123456789abcdef0123456789abcdef");
  struct Case {
    std::string value;
    bool error;
  };
  // Valid JSON without the expected key counts as an empty list and raises no error. Text that
  // does not parse and a top-level array both do, and neither may make this a test device.
  const Case cases[] = {{R"({"deviceIds": ["ffffffffffffffffffffffffffffffff"]})", false},
                        {R"({"other": 1})", false},
                        {"not json", true},
                        {"[1, 2]", true}};
  for (const auto& c : cases) {
    Relaunch();
    engine::DeviceInfo::SetUniqueIdentifier("0123456789abcdef0123456789abcdef");
    service = FakeRemoteConfig();
    service.remote = {{"test_devices", c.value}};
    MakeReady();
    EXPECT_FALSE(RemoteConfig::IsTestDevice) << c.value;
    // Looking up a missing name with at() would throw, so the absence of the event is checked by
    // counting the key.
    EXPECT_EQ(AnalyticsManager::sentCounts().count("internal_testing"), 0u) << c.value;
    EXPECT_EQ(host->log().Contains("RemoteConfig.ApplyTestDevice error:"), c.error) << c.value;
  }
}

TEST_F(RemoteConfigTest, TutorialVariantIsStoredOnlyWhenInRangeAndNoRunHasStarted) {
  struct Case {
    std::string remote;
    bool gameStarted;
    int expected;
    std::string says;
  };
  // Variants 0 to 3 are accepted; 4 and -1 leave the stored 2 and log nothing. A valid 1 is also
  // refused once a run has started, but that refusal is logged.
  const Case cases[] = {{"3", false, 3, "ApplyTutorialVariant:3"},
                        {"0", false, 0, "ApplyTutorialVariant:0"},
                        {"4", false, 2, ""},
                        {"-1", false, 2, ""},
                        {"1", true, 2, "Skip ApplyTutorialVariant due to song already started"}};
  for (const auto& c : cases) {
    Relaunch();
    // The stored 2 differs from every accepted value in the table, so an untouched setting cannot
    // pass for a written one.
    SettingManager::SetInt(Setting::TutorialConfigVariant, 2);
    // The flag is set after the relaunch, which would clear it, and before readiness, when the
    // variant is applied.
    GameplaySceneManager::isGameStarted = c.gameStarted;
    service = FakeRemoteConfig();
    service.remote = {{"tutorial_variant", c.remote}};
    MakeReady();
    EXPECT_EQ(SettingManager::GetInt(Setting::TutorialConfigVariant), c.expected) << c.remote;
    if (c.says.empty()) {
      EXPECT_FALSE(host->log().Contains("ApplyTutorialVariant")) << c.remote;
    } else {
      EXPECT_TRUE(host->log().Contains(engine::Log::Level::Warning, c.says)) << c.remote;
    }
  }
}

TEST_F(RemoteConfigTest, ResultScreenVariantBecomesTheDefaultOfBothResultSettings) {
  struct Case {
    std::string remote;
    int improvement;
    int viewEnd;
  };
  // The first setting takes the variant itself, while the second is not a copy: variant 2 gives it
  // 1, and variant 0 gives it 0.
  const Case cases[] = {{"2", 2, 1}, {"0", 0, 0}};
  for (const auto& c : cases) {
    Relaunch();
    service = FakeRemoteConfig();
    service.remote = {{"result_screen_variant", c.remote}};
    MakeReady();
    EXPECT_EQ(SettingManager::GetIntDefault(Setting::ResultAdsImprovement), c.improvement) << c.remote;
    EXPECT_EQ(SettingManager::GetIntDefault(Setting::ViewEndResult), c.viewEnd) << c.remote;
    // Nothing has been stored for this setting, so reading it returns the new default.
    EXPECT_EQ(SettingManager::GetInt(Setting::ViewEndResult), c.viewEnd) << c.remote;
  }
}

TEST_F(RemoteConfigTest, ValueWithinListSetsTheDefaultOnlyForAnIndexOfTheList) {
  service.remote = {{"tutorial_variant", "1"}, {"result_screen_variant", "5"}};
  MakeReady();
  // A list of four has the indexes 0 to 3, so 1 is accepted.
  RemoteConfig::ApplyValueWithinList("tutorial_variant", 4, Setting::TutorialConfigVariant);
  EXPECT_EQ(SettingManager::GetIntDefault(Setting::TutorialConfigVariant), 1);
  // Index 5 lies outside a list of three. The call aims at the same setting as before, so the
  // default of 1 from the first call must still be there.
  RemoteConfig::ApplyValueWithinList("result_screen_variant", 3, Setting::TutorialConfigVariant);
  EXPECT_EQ(SettingManager::GetIntDefault(Setting::TutorialConfigVariant), 1);
}

TEST_F(RemoteConfigTest, BannerRuleTakesTheRemoteSwitchAndSessionCount) {
  service.remote = {{"banner_ad_enabled", "true"}, {"banner_ad_by_session", "3"}};
  MakeReady();
  EXPECT_TRUE(AdsManager::BannerAdByConfig);
  EXPECT_EQ(AdsManager::BannerAdBySession.value(), 3);
  EXPECT_TRUE(AdsManager::bannerAllowed());
}

TEST_F(RemoteConfigTest, SongControlReachesTheCatalogueWhicheverIsReadyFirst) {
  for (const bool catalogueFirst : {true, false}) {
    Relaunch();
    service = FakeRemoteConfig();
    // The song control names the builds it is for; the core object sets this at launch.
    GameSystem::currentVersion = BuildConfig{}.buildVersion;
    // The song control and the catalogue become ready independently. Whichever comes second has to
    // bring the two together, so both orders must end with the song present.
    if (catalogueFirst) {
      SongManager::Initialize();
      ASSERT_TRUE(host->StepUntil([] { return SongManager::IsInitialized(); }, 600));
      // The built-in song control already names this song, yet the catalogue lacks it: the control
      // takes effect only when it is applied, not through its default.
      EXPECT_EQ(SongManager::GetSongById("SunnyWindow_WexoCats"), nullptr);
      MakeReady();
    } else {
      MakeReady();
      SongManager::Initialize();
      ASSERT_TRUE(host->StepUntil([] { return SongManager::IsInitialized(); }, 600));
    }
    EXPECT_NE(SongManager::GetSongById("SunnyWindow_WexoCats"), nullptr) << catalogueFirst;
  }
}

TEST_F(RemoteConfigTest, ShopAndSurveyAreSkippedUntilTheyAreInitialised) {
  // Both documents are present and parse, so an empty value cannot be the reason why they are
  // skipped.
  service.remote = {{"shop_pricing", R"({"items": []})"}, {"building_pricing", R"({"floors": []})"}};
  MakeReady();
  // Start-up has had its turn at this step; calling it by hand must still do nothing while its
  // target is not initialised.
  RemoteConfig::ApplyBuildingPriceControl();
  EXPECT_FALSE(host->log().Contains("ApplyShopControl:"));
  EXPECT_FALSE(host->log().Contains("ApplyBuildingItemPricing:"));
  EXPECT_FALSE(host->log().Contains("ApplySurveyControl:"));
}

TEST_F(RemoteConfigTest, StartUpWithoutAServiceStaysOnTheDefaults) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  // A fixed number of steps is used because readiness is expected not to come, so there is no
  // condition to wait for.
  host->Step(30);
  EXPECT_TRUE(host->log().Contains("RemoteConfig.AddDefaults"));
  EXPECT_FALSE(host->log().Contains("RemoteConfig:Initialize"));
  EXPECT_FALSE(RemoteConfig::IsReady);
  // The getters keep answering from the built-in table, so the game can run without a service.
  EXPECT_TRUE(RemoteConfig::GetBoolConfig("tutorial_fs_ad"));
  EXPECT_EQ(RemoteConfig::GetIntConfig("character_per_row"), 3);
}

TEST_F(RemoteConfigTest, StartUpWithAServiceAppliesTheValuesToTheGame) {
  // The service is attached before the start scene loads, because start-up runs the fetch chain
  // only if it finds one.
  engine::RemoteConfigService::SetBackend(&service);
  service.fetchSucceeds = true;
  // The soft version lies far above any build in use here and the hard one far below, so the
  // update is offered without being forced.
  service.remote = {{"banner_ad_by_session", "2"},
                    {"gdk_force_update", R"({"soft_version": "99.0.0", "hard_version": "0.0.1", "max_show": 1,
                                             "show_perday": 1, "title": "New version"})"}};
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  ASSERT_TRUE(host->StepUntil([] { return RemoteConfig::IsReady.value(); }, 60));
  EXPECT_TRUE(RemoteConfig::IsFetched);
  EXPECT_EQ(AdsManager::BannerAdBySession.value(), 2);
  ForceUpdateController* prompt = ForceUpdateController::instance.Get();
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(prompt->isCheckUpdate());
  // The prompt outlives the splash.
  ASSERT_TRUE(host->StepUntil([this] { return host->engine().scenes().activeSceneName() == "Main"; }, 600));
  // The same pointer shows that the prompt was carried into the new scene and not built again
  // there.
  EXPECT_EQ(ForceUpdateController::instance.Get(), prompt);
  EXPECT_TRUE(prompt->isCheckUpdate());
}

TEST_F(RemoteConfigTest, AssetInfoIsReadFromItsJsonOrRefusedWithAnError) {
  // The numbers test the field widths: the time stamp needs 64 bits, and the checksum of
  // 4000000000 exceeds the signed 32-bit limit of 2147483647. The unknown extra key must be
  // ignored.
  auto info = RemoteConfig::GetAssetInfoFromJson(
      R"({"platform": "Linux", "contentType": "GameContents", "timeStamp": 1700000000000, "requiredBuild": 2,
          "url": "https://cdn.invalid/b", "hash": "00ff", "crc": 4000000000, "offline": true, "extra": 1})");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->contentType, "GameContents");
  EXPECT_EQ(info->timeStamp, 1700000000000);
  EXPECT_EQ(info->requiredBuild, 2);
  EXPECT_EQ(info->crc, 4000000000u);
  EXPECT_TRUE(info->offline);
  // A broken document, an array in place of an object and empty text each give no result. The log
  // is cleared for each input, so one error cannot vouch for the next.
  for (const char* bad : {"{", "[1]", ""}) {
    host->log().Clear();
    EXPECT_FALSE(RemoteConfig::GetAssetInfoFromJson(bad)) << bad;
    EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "GetAssetInfoFromJson Error:")) << bad;
  }
}

}  // namespace
