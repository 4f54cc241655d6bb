/*
 * Drives the game's event calls on AnalyticsManager and checks what arrives at two recording
 * services, one for analytics and one for attribution. The fixture plugs both recorders in and
 * marks the service as available, then a test logs through the manager and looks the recorded
 * events up by name. Counts and once-only marks are kept in the preferences, while facts about the
 * running song come from hooks that a test must set before it logs. The recorders belong to the
 * fixture, so they are unplugged before it is destroyed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/net/Reachability.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/Hardware.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "services/ButtonID.h"
#include "services/TrackCounter.h"
#include "services/kit/Analytics.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "tower/TowerData.h"

namespace {

using Prefs = engine::PlayerPrefs;

// The analytics service as the hub reaches it: every event it got, with its typed parameters.
class RecordingAnalytics : public engine::AnalyticsBackend {
 public:
  // Kept in order of arrival and never merged, so repeated sends under one name stay countable.
  std::vector<std::pair<std::string, engine::Json>> events;
  std::map<std::string, std::string> properties;

  // Answers inside the call, so no frame has to pass before the check is done.
  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override { done("Available"); }
  void LogEvent(const std::string& name, const engine::Json& parameters) override {
    events.emplace_back(name, parameters);
  }
  void SetUserId(const std::string&) override {}
  void SetUserProperty(const std::string& key, const std::string& value) override { properties[key] = value; }
  std::string AppInstanceId() const override { return "a1b2c3d4e5f6"; }

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.first == name;
    return n;
  }
  // Searches from the newest event back. The reference points into the recorded list, so read it
  // before logging again, as a growing vector may move its elements. An unknown name gives an
  // empty object, for which contains() is false.
  const engine::Json& Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->first == name) return it->second;
    // Static because the caller receives a reference that has to outlive this call.
    static const engine::Json none = engine::Json::object();
    return none;
  }
};

// The attribution service: the events it got.
class RecordingAttribution : public engine::AttributionBackend {
 public:
  std::vector<std::string> events;
  std::string AttributionId() const override { return "af-1234567890"; }
  void LogAdRevenue(const engine::AttributionAdRevenue&) override {}
  void LogEvent(const std::string& name, const std::map<std::string, std::string>&) override { events.push_back(name); }
};

class AnalyticsHubTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::AnalyticsService::SetBackend(&analytics);
    engine::AttributionService::SetBackend(&attribution);
    // Events are dropped while this is false, so tests of the offline case switch it off
    // themselves.
    GameSystem::FirebaseAvailable = true;
  }
  void TearDown() override {
    engine::AnalyticsService::SetBackend(nullptr);
    engine::AttributionService::SetBackend(nullptr);
    // The test that plugs in a remote config of its own leaves the unplugging to this call.
    engine::RemoteConfigService::SetBackend(nullptr);
    GameTest::TearDown();
  }
  // Replaces two hooks of the manager. Both closures copy their argument, so they stay usable
  // after this returns, and the run facts are built anew at each call with only the played time
  // filled in.
  void TutorialSong(bool tutorial, double playedSeconds = 0.0) {
    AnalyticsManager::hooks->isTutorialSong = [tutorial] { return tutorial; };
    AnalyticsManager::hooks->run = [playedSeconds] {
      RunFacts run;
      run.playedTime = playedSeconds;
      return run;
    };
  }

  RecordingAnalytics analytics;
  RecordingAttribution attribution;
};

TEST_F(AnalyticsHubTest, TheSinkTypesParametersByTheirPrefixes) {
  AnalyticsManager::LogEvent("typed", AnalyticsParams{{"int_song_duration", 210},
                                                      {"int_from_text", "42"},
                                                      {"int_broken", "not a number"},
                                                      {"float_x", 2.5},
                                                      {"plain", 7},
                                                      {"flag", true},
                                                      {"nothing", AnalyticsValue()}});
  const engine::Json& sent = analytics.Last("typed");
  // The prefix picks the type and is cut from the key: int_song_duration goes out as
  // song_duration, a whole number. Text that reads as a number is converted too, so "42" becomes
  // 42.
  EXPECT_TRUE(sent["song_duration"].is_number_integer());
  EXPECT_EQ(sent["song_duration"], 210);
  EXPECT_EQ(sent["from_text"], 42);
  // A value that is no number goes out as text under its full key.
  EXPECT_EQ(sent["int_broken"], "not a number");
  EXPECT_FALSE(sent.contains("broken"));
  EXPECT_TRUE(sent["x"].is_number_float());
  EXPECT_DOUBLE_EQ(sent["x"].get<double>(), 2.5);
  // Without a prefix a value goes out as text, 7 as "7" and true as "True" with a capital letter.
  EXPECT_EQ(sent["plain"], "7");
  EXPECT_EQ(sent["flag"], "True");
  // A parameter without a value is left out altogether instead of being sent as null.
  EXPECT_FALSE(sent.contains("nothing"));
  EXPECT_FALSE(sent.contains("variant_name"));
}

TEST_F(AnalyticsHubTest, ARemoteVariantRidesOnEveryEventAndNothingGoesOutWhileUnavailable) {
  testsupport::FakeRemoteConfig remote;
  remote.remote["variant_name"] = "tutorial_b";
  engine::RemoteConfigService::SetBackend(&remote);
  RemoteConfig::IsReady = true;
  AnalyticsManager::LogEvent("first");
  // A named event method must carry the variant just as the plain LogEvent does.
  AnalyticsManager::SongClick();
  EXPECT_EQ(analytics.Last("first")["variant_name"], "tutorial_b");
  EXPECT_EQ(analytics.Last("song_click")["variant_name"], "tutorial_b");

  // Availability is looked at for each event, so switching it off stops the next one even after
  // others went out.
  GameSystem::FirebaseAvailable = false;
  AnalyticsManager::LogEvent("dropped");
  EXPECT_EQ(analytics.Count("dropped"), 0);
}

TEST_F(AnalyticsHubTest, AFunnelEventIsStoredOnceSentAndADroppedOneGoesOutLater) {
  GameSystem::FirebaseAvailable = false;
  AnalyticsManager::SendFnEvent(FnEvent::fn_loading_start);
  // A dropped event must not be marked as tracked, or the later send would be held back and the
  // event lost.
  EXPECT_FALSE(AnalyticsManager::IsEventTracked(FnEvent::fn_loading_start));

  GameSystem::FirebaseAvailable = true;
  AnalyticsManager::SendFnEvent(FnEvent::fn_loading_start);
  // The second send finds the stored mark and adds nothing.
  AnalyticsManager::SendFnEvent(FnEvent::fn_loading_start);
  EXPECT_EQ(analytics.Count("fn_loading_start"), 1);
  EXPECT_EQ(Prefs::GetInt("fn_loading_start"), 1);
}

TEST_F(AnalyticsHubTest, TheFirstCoinEarnFoldsInTheOlderTotalOnce) {
  // The older total of 500 joins the first earn, 500 + 30 = 530. The second earn adds only its own
  // 20, giving 550 and not 1050.
  Prefs::SetInt("currency_earn", 500);
  AnalyticsManager::LogCoinEarn(30, CurrencyEarnLocation{}, 0, 30, 1);
  EXPECT_EQ(analytics.Last("coin_earn")["accumulated_earned"], 530);
  EXPECT_EQ(analytics.Last("coin_earn")["location"], "none");
  AnalyticsManager::LogCoinEarn(20, CurrencyEarnLocation{}, 30, 50, 1);
  EXPECT_EQ(analytics.Last("coin_earn")["accumulated_earned"], 550);
  // Counts the earn calls, not the coins.
  EXPECT_EQ(analytics.Last("coin_earn")["accumulated_count"], 2);
  // This stored flag is what keeps the older total from being added again.
  EXPECT_EQ(Prefs::GetInt("added_accumulatedcoin_earn"), 1);
}

TEST_F(AnalyticsHubTest, CountersOfTextsAndMembersAreOneAndSaved) {
  EXPECT_EQ(TrackCounter::GetCounter(SongEvent::song_result), 0);
  // OnCounter returns the count after raising it. The text and the enum member lead to the same
  // key, so the next call continues at 2.
  EXPECT_EQ(TrackCounter::OnCounter(std::string("song_result")), 1);
  EXPECT_EQ(TrackCounter::OnCounter(SongEvent::song_result), 2);
  EXPECT_EQ(Prefs::GetInt("eventCount.song_result"), 2);
}

TEST_F(AnalyticsHubTest, MilestonesGoToAttributionAtTheirCountsOnly) {
  TutorialSong(false);
  // Runs one call past the milestone: the fourth song start is reported and the fifth adds
  // nothing, likewise the eleventh ad and the twelfth.
  const struct {
    const char* event;
    int times;
    std::vector<std::string> sent;
  } cases[] = {
      {"song_start", 5, {"song_start_4"}},
      {"fullads_show", 12, {"fullads_show_11"}},
  };
  for (const auto& c : cases) {
    attribution.events.clear();
    for (int i = 0; i < c.times; ++i) {
      if (std::string(c.event) == "song_start") {
        AnalyticsManager::SongStart();
      } else {
        AnalyticsManager::LogAdEvent(c.event, false, false, nullptr);
      }
    }
    // Comparing the whole list also catches an extra event, not just a missing one.
    EXPECT_EQ(attribution.events, c.sent) << c.event;
  }
}

TEST_F(AnalyticsHubTest, TheTutorialCheckPointSendsItsFunnelOnceAndMeStartEachTime) {
  TutorialSong(true);
  AnalyticsManager::OnSongCheckPoint(15);
  // Repeating the check point separates the two events: the funnel one stays at 1, while me_start
  // rises to 2.
  AnalyticsManager::OnSongCheckPoint(15);
  EXPECT_EQ(analytics.Count("fn_song_15s"), 1);
  EXPECT_EQ(analytics.Count("me_start"), 2);

  TutorialSong(false);
  AnalyticsManager::OnSongCheckPoint(30);
  EXPECT_EQ(analytics.Count("me_start"), 2);
}

TEST_F(AnalyticsHubTest, AResultSendsMeResultFromFifteenSecondsOfPlay) {
  // The limit is inclusive: 14.9 seconds send no me_result, exactly 15.0 send one.
  for (const auto& [played, meResults] : std::vector<std::pair<double, int>>{{14.9, 0}, {15.0, 1}}) {
    analytics.events.clear();
    TutorialSong(false, played);
    AnalyticsManager::SongResult();
    EXPECT_EQ(analytics.Count("me_result"), meResults) << played;
    // song_result itself is expected in both rounds, with its count as a whole number.
    EXPECT_TRUE(analytics.Last("song_result")["accumulated_count"].is_number_integer());
  }
}

TEST_F(AnalyticsHubTest, ConnectionIsOfflineOnlyWithoutANetwork) {
  const std::pair<engine::Reachability::Status, const char*> cases[] = {
      {engine::Reachability::Status::ViaCarrier, "online"},
      {engine::Reachability::Status::ViaLocalNetwork, "online"},
      {engine::Reachability::Status::None, "offline"},
  };
  for (const auto& [status, text] : cases) {
    // Lives for one pass of the loop, so one status is released before the next is pinned.
    engine::Reachability::ScopedOverride pin(status);
    AnalyticsManager::SongClick();
    EXPECT_EQ(analytics.Last("song_click")["connection"], text);
  }
}

TEST_F(AnalyticsHubTest, ALowEndDeviceHasLessThanThreeGigabytes) {
  const struct {
    int ram;
    int cpu;
    int graphics;
    // The first row is low-end. Each other row raises just one value, to 3072 of memory, 4
    // processors or 256 of graphics memory, and that alone turns the answer to False, so all three
    // must be low together.
    const char* lowEnd;
  } cases[] = {{2048, 2, 64, "True"}, {3072, 2, 64, "False"}, {2048, 4, 64, "False"}, {2048, 2, 256, "False"}};
  for (const auto& c : cases) {
    engine::Hardware::SetOverride(engine::Hardware::Facts{c.ram, c.cpu, c.graphics});
    AnalyticsManager::LogEventDevicePerformanceInformation();
    EXPECT_EQ(analytics.Last("device_info")["low_end_device"], c.lowEnd) << c.ram;
    EXPECT_EQ(analytics.Last("device_info")["ram"], std::to_string(c.ram));
  }
}

TEST_F(AnalyticsHubTest, TheIdMappingStopsOnceTheKitCountedItThreeTimes) {
  AnalyticsManager::SendMapUserId();
  host->Step(3);
  EXPECT_EQ(analytics.Count("map_user_id"), 1);
  EXPECT_EQ(analytics.Last("map_user_id")["pseudo_id"], "a1b2c3d4e5f6");
  // Sets the kit's count to 3 directly instead of sending three times. The next call must then
  // send nothing, which leaves the recorded count at 1.
  ZvkGDK::Analytics::Migrate({}, {{"map_user_id", 3}});
  AnalyticsManager::SendMapUserId();
  host->Step(3);
  EXPECT_EQ(analytics.Count("map_user_id"), 1);
}

TEST_F(AnalyticsHubTest, RoomsAreNamedFromTheirIdAndTitle) {
  FloorData floor;
  floor.id = "F03";
  floor.title = "garden_room_title";
  // The leading F of the id and the _room_title ending are cut, so F03 and garden_room_title give
  // 03_garden. A title without that ending, such as attic, is used whole.
  EXPECT_EQ(floor.GetRoomNameForAnalytics(), "03_garden");
  EXPECT_EQ(FloorData::GetRoomNameFromIdAndTitle("F01", "attic"), "01_attic");
  // An empty id gives an empty name even when there is a title.
  EXPECT_EQ(FloorData::GetRoomNameFromIdAndTitle("", "attic"), "");
  // The manager asks this hook for the room name, so it has to be set before the unlock is logged.
  AnalyticsManager::hooks->roomName = [](const FloorData& f) { return f.GetRoomNameForAnalytics(); };
  AnalyticsManager::LogBuildingRoomUnlock(&floor);
  EXPECT_EQ(analytics.Last("building_room_unlock")["room_name"], "03_garden");
  EXPECT_EQ(attribution.events, (std::vector<std::string>{"building_room_unlock_1"}));
}

TEST_F(AnalyticsHubTest, HomeButtonCountGoesOutAsTextAndAButtonShowOncePerFeature) {
  AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation::pause, nullptr, nullptr);
  // Unlike the count of song_result, this one is sent as text, and the type must stay as it is.
  EXPECT_TRUE(analytics.Last("home_button")["accumulated_count"].is_string());
  AnalyticsManager::LogButtonShow(ButtonShowFeature::theme);
  AnalyticsManager::LogButtonShow(ButtonShowFeature::theme);
  EXPECT_EQ(analytics.Count("button_show"), 1);
  // A click on Pause sends no button_click event.
  AnalyticsManager::LogButtonClick(ButtonID::Pause);
  EXPECT_EQ(analytics.Count("button_click"), 0);
}

}  // namespace
