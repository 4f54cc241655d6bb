/*
 * Checks the kit's analytics from the logging call to what an adapter receives, what is counted
 * and what is stored. LogEvent only queues, and the queue is worked off on a frame once the kit is
 * ready, so tests log first, step one frame and then look at the results. Fake adapters write
 * their events into one list owned by the fixture. Tests register adapters and change the
 * configuration before StartKit; a relaunch needs both adapter registration and StartKit again.
 * Stored data outlives a relaunch, whereas session counts do not.
 */
#include "services/kit/Analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/services/DeviceInfo.h"
#include "services/kit/Adapter.h"
#include "services/kit/GDKFileUtils.h"
#include "services/kit/IAnalyticAdapter.h"
#include "services/kit/KitTestAdapter.h"
#include "support/GameTest.h"

namespace {

// A fixed id lets the tests check that services get it whole and that it does not appear in the
// log.
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

// One event as one adapter received it; an event that goes to two adapters gives two entries.
struct Sent {
  std::string adapter;
  std::string name;
  engine::Json parameters;
};

// An analytics adapter that writes down what it gets.
class FakeAnalyticsAdapter : public AdapterT<AnalyticsAdapterConfig>, public IAnalyticAdapter {
 public:
  // The list is shared and not owned, so it must outlive the adapters. Sharing it keeps the order
  // in which events reached different adapters.
  FakeAnalyticsAdapter(std::string id, std::vector<Sent>* sent) : sent_(sent) {
    adapterId = std::move(id);
    adapterVersion = "1.0";
    config = std::make_shared<AnalyticsAdapterConfig>();
  }
  void LogEvent(const std::string& name, const engine::Json& parameters) override {
    sent_->push_back({adapterId, name, parameters});
  }
  void SetUserId(const std::string& id) override { userIds.push_back(id); }
  // Keeps the last value per key, unlike the user ids, where repeated calls remain visible.
  void SetUserProperty(const std::string& key, const std::string& value) override { properties[key] = value; }
  void GetAppInstanceID(std::function<void(const std::string&)> callback) override { callback("instance"); }

  std::vector<std::string> userIds;
  std::map<std::string, std::string> properties;

 protected:
  void Init(std::function<void(bool)> onComplete) override { onComplete(true); }

 private:
  std::vector<Sent>* sent_;
};

class KitAnalyticsTest : public testsupport::GameTest {
 protected:
  using A = ZvkGDK::Analytics;

  void SetUp() override {
    GameTest::SetUp();
    Prepare();
  }
  // Also run after a relaunch, and in both cases before adapters are added and the kit is started.
  void Prepare() {
    engine::DeviceInfo::SetUniqueIdentifier(kDevice);
    config = kittest::MakeConfig({}, KitLogLevel::Verbose);
    ZvkGDK::SetConfig(config);
  }
  void AddAdapter(const std::string& id) {
    // The factory captures the fixture because the adapters it makes write into its list.
    Adapter::Register<FakeAnalyticsAdapter>([id, this](const std::shared_ptr<const ConfigAsset>&) {
      return std::make_unique<FakeAnalyticsAdapter>(id, &sent);
    });
  }
  // Starting takes several frames; without the wait, events would stay queued and a single step
  // would not send them.
  void StartKit() {
    engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>();
    ASSERT_TRUE(host->StepUntil([] { return ZvkGDK::isReady(); }, 2000));
  }
  // Drops the events of the former launch, so later counts cover the new launch only. The caller
  // still has to add adapters and start the kit.
  void RelaunchKit() {
    Relaunch();
    sent.clear();
    Prepare();
  }
  // Counts deliveries, so with two adapters an event that reaches both is counted twice.
  int SentCount(const std::string& name) const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.name == name; }));
  }
  FakeAnalyticsAdapter* Find(const std::string& id) {
    for (auto* adapter : Adapter::FindAll<FakeAnalyticsAdapter>()) {
      if (adapter->adapterId == id) return adapter;
    }
    return nullptr;
  }

  // Shared with the kit, which lets a test switch options on through this pointer before starting
  // it.
  std::shared_ptr<ConfigAsset> config;
  std::vector<Sent> sent;
};

TEST_F(KitAnalyticsTest, OneFunnelSignatureInTwoLaunchesSendsOnce) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  A::LogFunnelEvent("fn_tutorial", "tutorial_v1");
  // The signature is already taken, so this second call sends nothing.
  A::LogFunnelEvent("fn_tutorial", "tutorial_v1");
  host->Step(1);
  EXPECT_EQ(SentCount("fn_tutorial"), 1);

  RelaunchKit();
  AddAdapter("FirebaseAnalytics");
  StartKit();
  A::LogFunnelEvent("fn_tutorial", "tutorial_v1");
  // With an empty signature the event name serves as one, as the stored list below shows.
  A::LogFunnelEvent("fn_other", "");
  host->Step(1);
  // The signature was read back from storage, so the new launch does not send the funnel event
  // again.
  EXPECT_EQ(SentCount("fn_tutorial"), 0);
  EXPECT_EQ(SentCount("fn_other"), 1);
  const auto stored = engine::Json::parse(GDKFileUtils::Load("AnalyticsData"));
  EXPECT_EQ(stored["funnelSignatures"], (engine::Json{"tutorial_v1", "fn_other"}));
  EXPECT_EQ(stored["eventDetails"][0]["eventName"], "fn_tutorial");
  // The session count is left out of the file, which makes it start anew with each launch.
  EXPECT_FALSE(stored["eventDetails"][0].contains("countInSession"));
}

TEST_F(KitAnalyticsTest, EventsQueuedBeforeReadyGoOutOnTheFirstReadyFrameWithTheDeviceId) {
  AddAdapter("FirebaseAnalytics");
  // Logged before the kit object exists; the event has to wait in the queue and must not be lost.
  A::LogEvent("early", std::vector<std::pair<std::string, engine::Json>>{{"level", 3}});
  StartKit();
  host->Step(1);
  ASSERT_EQ(SentCount("early"), 1);
  EXPECT_EQ(sent[0].parameters["level"], 3);
  // The service gets the id whole; only the log masks it.
  EXPECT_EQ(sent[0].parameters["zvk_device_id"], kDevice);
  // True asks for the count of this session, false for the total over launches. An event never
  // logged counts 0.
  EXPECT_EQ(A::GetAccumulatedCount("early", true), 1);
  EXPECT_EQ(A::GetAccumulatedCount("never", false), 0);
}

TEST_F(KitAnalyticsTest, TheAnalyticsLogMasksIds) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  engine::Log::Capture log;
  A::LogEvent("map_user_id", std::vector<std::pair<std::string, engine::Json>>{{"pseudo_id", "abcdef123456"}});
  host->Step(1);
  ASSERT_TRUE(log.Contains("[Analytics] Event <map_user_id>"));
  EXPECT_FALSE(log.Contains(kDevice));
  EXPECT_FALSE(log.Contains("abcdef123456"));
  // The log keeps the first four characters and replaces the rest, so abcdef123456 becomes
  // abcd***, while the adapter still gets the full value.
  EXPECT_TRUE(log.Contains("abcd***"));
  EXPECT_EQ(sent.at(0).parameters["pseudo_id"], "abcdef123456");
}

TEST_F(KitAnalyticsTest, CallerCountTakesOverAndAnUnreadableOneKeepsTheTotal) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  A::localData().GetOrCreate("song_result").totalCount = 6;
  engine::Log::Capture log;
  // The kit counts 7; the caller says 5.
  A::LogEvent("song_result", std::vector<std::pair<std::string, engine::Json>>{{"accumulated_count", 5}});
  host->Step(1);
  EXPECT_TRUE(log.Contains("has difference in accumulated count. Original count: 5. ZvkGDK count: 7"));
  // The caller's count wins: the stored total goes down from the kit's 7 to 5.
  EXPECT_EQ(A::GetAccumulatedCount("song_result", false), 5);

  // Text that is not entirely a number is not used as a count, not even "7x" with its leading
  // digit. The kit then goes on counting by itself.
  for (const char* unreadable : {"abc", "", "7x"}) {
    A::LogEvent("song_result", std::vector<std::pair<std::string, engine::Json>>{{"accumulated_count", unreadable}});
    // Read after LogEvent but before the step, which works because counting happens when the queue
    // is worked off, not in the call.
    const int before = A::GetAccumulatedCount("song_result", false);
    host->Step(1);
    EXPECT_EQ(A::GetAccumulatedCount("song_result", false), before + 1) << unreadable;
  }
  // The parameter keeps the caller's value.
  EXPECT_EQ(sent.back().parameters["accumulated_count"], "7x");
}

TEST_F(KitAnalyticsTest, AccumulatedEventsCarryTheirRunningCount) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  A::localData().GetOrCreate("coin").totalCount = 10;
  // LogEvent returns the queued event, which can still be changed until the next frame. With false
  // it carries the total, 10 + 1 = 11; with true it carries the session count, 2, because both
  // events belong to this session.
  A::LogEvent("coin")->SetAsAccumulated(false);
  A::LogEvent("coin")->SetAsAccumulated(true);
  host->Step(1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].parameters["accumulated_count"], 11);
  EXPECT_EQ(sent[1].parameters["accumulated_count"], 2);
}

TEST_F(KitAnalyticsTest, ASecondDifferingMigrationQueuesMigrationErrorOnce) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  A::localData().GetOrCreate("song_start").totalCount = 2;
  // The first migration adds to what is there, 2 + 3 = 5 for song_start, and creates song_end with
  // 1.
  A::Migrate({"old_funnel"}, {{"song_start", 3}, {"song_end", 1}});
  EXPECT_TRUE(A::HasMigrated());
  EXPECT_EQ(A::GetAccumulatedCount("song_start", false), 5);
  EXPECT_EQ(A::GetAccumulatedCount("song_end", false), 1);
  EXPECT_EQ(A::localData().migrationLog.zvkGDKVersion, "0.2.46-2");
  EXPECT_EQ(A::localData().migrationLog.deviceId, kDevice);

  A::Migrate({}, {{"song_start", 9}});   // differs: the log counts 2 and reports
  A::Migrate({}, {{"song_start", 11}});  // differs again: counted, not reported
  A::Migrate({}, {{"song_start", 5}});   // the same: nothing
  host->Step(1);
  // The first migration and the two differing ones make 3; the last matches the present total of 5
  // and is not logged.
  EXPECT_EQ(A::localData().migrationLog.count, 3);
  EXPECT_EQ(SentCount("migration_error"), 1);
  // Later migrations do not touch the counts, so running the migration repeatedly cannot inflate
  // them.
  EXPECT_EQ(A::GetAccumulatedCount("song_start", false), 5);
  auto error = std::find_if(sent.begin(), sent.end(), [](const Sent& s) { return s.name == "migration_error"; });
  ASSERT_NE(error, sent.end());
  EXPECT_EQ(error->parameters["zvkgdk_version"], "0.2.46-2");
}

TEST_F(KitAnalyticsTest, NamesAreCheckedAndNormalised) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  engine::Log::Capture log;
  // One character over the limit of 40.
  const std::string longName(41, 'a');
  A::LogEvent("song start");
  A::LogEvent("song-end");
  A::LogEvent(longName);
  A::LogEvent(longName);
  host->Step(1);
  // Spaces and dashes become underscores, and the event goes out under the corrected name.
  EXPECT_EQ(SentCount("song_start"), 1);
  EXPECT_EQ(SentCount("song_end"), 1);
  EXPECT_EQ(SentCount(longName), 2);
  EXPECT_TRUE(log.Contains("Malformed eventName (should not contains <space> or <dash>: <song start>"));
  // The long name was sent twice, unshortened, but the warning comes only once.
  EXPECT_EQ(log.Count("EventName is too long (41 > 40)"), 1);
}

TEST_F(KitAnalyticsTest, RefusedParametersWarnAndTheEventStillGoes) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  engine::Log::Capture log;
  // Covers three refusals in one chain: an empty key, a null value and a repeated key. For the
  // repeated key the first value, "cats", stays.
  A::LogEvent("shop")->AddParam("", 1).AddParam("item", engine::Json()).AddParam("tab", "cats").AddParam("tab", "x");
  host->Step(1);
  ASSERT_EQ(SentCount("shop"), 1);
  EXPECT_EQ(sent[0].parameters["tab"], "cats");
  EXPECT_FALSE(sent[0].parameters.contains("item"));
  EXPECT_TRUE(log.Contains("Param key is empty. Event name: shop!"));
  EXPECT_TRUE(log.Contains("Param value of key <item> is null. Event name: shop!"));
  EXPECT_TRUE(log.Contains("Duplicated key: tab!"));
}

TEST_F(KitAnalyticsTest, ExclusionsPickTheAdaptersAndThePrimaryOneDecidesCounting) {
  AddAdapter("FirebaseAnalytics");
  AddAdapter("AppsFlyer");
  StartKit();
  // Bans the event for this one adapter only; the other still receives it.
  A::OnlyBanEvents({"noisy"}, {"FirebaseAnalytics"});
  A::LogEvent("all");
  A::LogEvent("firebase_only")->OnlyTo({"FirebaseAnalytics"});
  A::LogEvent("not_firebase")->Except({"FirebaseAnalytics"});
  A::LogEvent("noisy");
  host->Step(1);
  // Lists the adapters that got an event in the order of delivery, which is also the order in
  // which they were registered.
  const auto receivers = [this](const std::string& name) {
    std::vector<std::string> ids;
    for (const Sent& s : sent) {
      if (s.name == name) ids.push_back(s.adapter);
    }
    return ids;
  };
  EXPECT_EQ(receivers("all"), (std::vector<std::string>{"FirebaseAnalytics", "AppsFlyer"}));
  EXPECT_EQ(receivers("firebase_only"), (std::vector<std::string>{"FirebaseAnalytics"}));
  EXPECT_EQ(receivers("not_firebase"), (std::vector<std::string>{"AppsFlyer"}));
  EXPECT_EQ(receivers("noisy"), (std::vector<std::string>{"AppsFlyer"}));
  // What the primary adapter does not take is not counted.
  EXPECT_EQ(A::GetAccumulatedCount("noisy", false), 0);
  EXPECT_EQ(A::GetAccumulatedCount("all", false), 1);
}

TEST_F(KitAnalyticsTest, UserCallsReachEveryAdapterOnTheNextFrame) {
  AddAdapter("FirebaseAnalytics");
  AddAdapter("AppsFlyer");
  StartKit();
  A::SetUserId("user-1");
  A::SetUserProperty("appsflyer_id", "af");
  // Nothing has arrived yet: user calls are queued like events and delivered on the next frame.
  EXPECT_TRUE(Find("AppsFlyer")->userIds.empty());
  host->Step(1);
  for (const char* id : {"FirebaseAnalytics", "AppsFlyer"}) {
    EXPECT_EQ(Find(id)->userIds, (std::vector<std::string>{"user-1"})) << id;
    EXPECT_EQ(Find(id)->properties["appsflyer_id"], "af") << id;
  }
}

TEST_F(KitAnalyticsTest, WithoutAdaptersEventsAreCountedAndTheLaunchLogListsThem) {
  // Has to be set before the kit starts. No adapter is added, since counting and the session log
  // must work without one.
  config->common.enableEventStat = true;
  StartKit();
  A::LogEvent("song_start");
  A::LogEvent("song_start");
  host->Step(1);
  EXPECT_EQ(A::GetAccumulatedCount("song_start", false), 2);
  const std::string file = A::sessionStat().fileName;
  EXPECT_EQ(file.rfind("SessionStat_", 0), 0u);
  // The name contains the launch time, so only the prefix and the length are compared.
  EXPECT_EQ(file.size(), std::string("SessionStat_240131_093005.tsv").size());
  const std::string text = GDKFileUtils::Load(file);
  // The search at position 0 tests whether the text begins this way. The two tabs after song_start
  // enclose the empty adapter column.
  EXPECT_EQ(text.rfind("EventName\tAdapters\tParameters\nsong_start\t\t{", 0), 0u) << text;
  A::LogEvent("song_end");
  host->Step(1);
  const std::string more = GDKFileUtils::Load(file);
  // First and last match are the same place, so the heading appears once and later events are
  // appended below it.
  EXPECT_EQ(more.find("EventName"), more.rfind("EventName"));
  EXPECT_NE(more.find("song_end\t\t"), std::string::npos);
}

TEST_F(KitAnalyticsTest, SendRulesAndTheHookDecideWhatGoesOut) {
  AddAdapter("FirebaseAnalytics");
  StartKit();
  A::SetEventConfig("level_up", {{0, 2}, false, true, "000"});
  for (int i = 0; i < 4; ++i) A::LogEvent("level_up");
  A::SetLogEventCondition([](const A::EventParams& e) { return e.parameters.contains("ok"); });
  A::LogEvent("hooked");
  // The parameter is added after LogEvent has returned, and the hook still sees it, so the hook is
  // asked later than the call itself. The event without it is dropped.
  A::LogEvent("hooked")->AddParam("ok", 1);
  host->Step(1);
  EXPECT_EQ(SentCount("level_up_001"), 1);
  EXPECT_EQ(SentCount("level_up_002"), 0);
  EXPECT_EQ(SentCount("hooked"), 1);
}

TEST_F(KitAnalyticsTest, TheQualityCheckReportsWrongMissingAndExtraParameters) {
  AnalyticQualityAsset asset;
  // The last value marks a parameter as optional: extra is missing from the event below and is not
  // reported, whereas the missing song is.
  asset.lstEvent = {{"song_result",
                     {{"score", ParamType::Integer, false},
                      {"ratio", ParamType::RealNumber, false},
                      {"song", ParamType::String, false},
                      {"extra", ParamType::String, true}}}};
  config->common.quality.enable = true;
  config->common.quality.qualityAsset = asset;
  AddAdapter("FirebaseAnalytics");
  StartKit();
  engine::Log::Capture log;
  A::LogEvent("song_result",
              std::vector<std::pair<std::string, engine::Json>>{{"score", "high"}, {"ratio", 3}, {"why", 1}});
  A::LogEvent("unknown_event");
  host->Step(1);
  EXPECT_TRUE(log.Contains("Analytics quality violation found for event <song_result>"));
  EXPECT_TRUE(log.Contains("[X] score. Input type String, Expected type: Integer."));
  EXPECT_FALSE(log.Contains("[X] ratio"));
  EXPECT_TRUE(log.Contains("[-] song"));
  EXPECT_FALSE(log.Contains("[-] extra"));
  EXPECT_TRUE(log.Contains("[+] why"));
  EXPECT_TRUE(log.Contains("Event not found in AnalyticQuality: unknown_event"));
}

}  // namespace
