#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/net/Reachability.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/ConsentService.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/sdk/StandInAdNetwork.h"
#include "services/AdEventTracking.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/IronSourceAdapter.h"
#include "services/kit/Adapter.h"
#include "services/kit/Ads.h"
#include "services/kit/ZvkGDK.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"

namespace {

using Unit = engine::AdUnit;

// Keeps events in the order they were sent, each with its parameters. The dependency check is
// answered at once with "Available", so nothing has to wait for it.
class RecordingAnalytics : public engine::AnalyticsBackend {
 public:
  std::vector<std::pair<std::string, engine::Json>> events;
  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override { done("Available"); }
  void LogEvent(const std::string& name, const engine::Json& parameters) override {
    events.emplace_back(name, parameters);
  }
  void SetUserId(const std::string&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
  std::string AppInstanceId() const override { return {}; }
  // Adds each comparison as 0 or 1. The whole name must match, so "ad_impression" does not count
  // "ad_impression_zvk".
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.first == name;
    return n;
  }
  // Searches from the newest event backwards and gives an empty object when none has that name.
  engine::Json Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->first == name) return it->second;
    return engine::Json::object();
  }
};

// Keeps whole revenue records but just the names of events, so tests can check which events were
// sent, not their parameters.
class RecordingAttribution : public engine::AttributionBackend {
 public:
  std::vector<engine::AttributionAdRevenue> revenues;
  std::vector<std::string> events;
  std::string AttributionId() const override { return {}; }
  void LogAdRevenue(const engine::AttributionAdRevenue& revenue) override { revenues.push_back(revenue); }
  void LogEvent(const std::string& name, const std::map<std::string, std::string>&) override { events.push_back(name); }
};

class AdEventTrackingTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::AnalyticsService::SetBackend(&analytics);
    engine::AttributionService::SetBackend(&attribution);
    // Set by hand, as no start-up runs here to set it. Without it impressions are not sent to
    // analytics.
    GameSystem::FirebaseAvailable = true;
  }
  void TearDown() override {
    // The game is taken down while the recorders are still attached. They are detached afterwards,
    // before the fixture's members are destroyed, so the services keep no pointer to them.
    GameTest::TearDown();
    engine::AnalyticsService::SetBackend(nullptr);
    engine::AttributionService::SetBackend(nullptr);
    network.reset();
  }
  // Does by hand what the kit does at launch. The network has to be the backend before the
  // adapter's Init, which starts ad units on it, and the adapter list is emptied first so that
  // Find returns the adapter AutoStart has just added.
  IronSourceAdapter* StartAdapter() {
    network =
        std::make_unique<platform::StandInAdNetwork>(platform::StandInAdNetwork::Settings{.loadDelay = 0.2f}, true);
    engine::AdNetworkService::SetBackend(network.get());
    ZvkGDK::SetConfig(std::make_shared<ConfigAsset>());
    Adapter::listAdapters->clear();
    IronSourceAdapter::AutoStart();
    IronSourceAdapter* adapter = Adapter::Find<IronSourceAdapter>();
    static_cast<AdapterContext*>(adapter)->Init();
    return adapter;
  }

  RecordingAnalytics analytics;
  RecordingAttribution attribution;
  std::unique_ptr<platform::StandInAdNetwork> network;
  engine::Reachability::ScopedOverride online{engine::Reachability::Status::ViaCarrier};
};

TEST_F(AdEventTrackingTest, ASecondInitWarnsAndLeavesOneSetOfListeners) {
  AdEventTracking::Init();
  AdEventTracking::Init();
  EXPECT_TRUE(host->log().Contains("AdEventTracking already init!"));
  engine::AdNetworkService::Report({engine::AdNetworkEvent::Kind::Opened, Unit::RewardedVideo});
  host->Step(2);
  // A second set of listeners would have doubled this to 2.
  EXPECT_EQ(analytics.Count("videoads_show"), 1);
  // Mobile data is a network: only no network at all is offline.
  EXPECT_EQ(analytics.Last("videoads_show")["connection"], "online");
  EXPECT_EQ(analytics.Last("videoads_show")["mediation"], "ironsource");
  EXPECT_EQ(attribution.events, (std::vector<std::string>{"af_rewarded_displayed"}));
}

TEST_F(AdEventTrackingTest, TheEleventhInterstitialImpressionSendsItsMilestoneAndTheTwelfthNone) {
  AdEventTracking::Init();
  for (int i = 0; i < 12; ++i)
    engine::AdNetworkService::Report({engine::AdNetworkEvent::Kind::Opened, Unit::Interstitial});
  host->Step(2);
  int milestones = 0;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // counts "fullads_show_11" but not a name that lacks the final underscore.
  for (const std::string& name : attribution.events) milestones += name.rfind("fullads_show_", 0) == 0;
  EXPECT_EQ(milestones, 1);
  EXPECT_NE(std::find(attribution.events.begin(), attribution.events.end(), "fullads_show_11"),
            attribution.events.end());
  // The running count goes on to 12 although the twelfth impression sent no milestone.
  EXPECT_EQ(analytics.Last("fullads_show")["accumulated_count"], 12);
}

TEST_F(AdEventTrackingTest, ImpressionsCarryTheirRevenueAndNeedAnalytics) {
  engine::AdImpression noRevenue;
  noRevenue.adNetwork = "net";
  noRevenue.adUnit = "banner";
  // An impression without revenue still reaches analytics under both names, with a value of 0 and
  // an empty text, but attribution gets no record of it.
  AdEventTracking::OnImpressionDataReady(&noRevenue);
  const engine::Json sent = analytics.Last("ad_impression");
  EXPECT_EQ(sent["value"], 0.0);
  EXPECT_EQ(sent["value_string"], "");
  EXPECT_FALSE(sent.contains("reward"));
  EXPECT_EQ(analytics.Count("ad_impression_zvk"), 1);
  EXPECT_TRUE(attribution.revenues.empty());

  engine::AdImpression paid = noRevenue;
  paid.revenue = 0.25;
  AdEventTracking::OnImpressionDataReady(&paid);
  ASSERT_EQ(attribution.revenues.size(), 1u);
  EXPECT_EQ(attribution.revenues[0].currencyCode, "USD");
  EXPECT_EQ(attribution.revenues[0].parameters.count("ad_unit "), 1u);

  GameSystem::FirebaseAvailable = false;
  AdEventTracking::OnImpressionDataReady(&paid);
  // Three impressions were handed in, but the last came while analytics was unavailable, so the
  // count stays at 2.
  EXPECT_EQ(analytics.Count("ad_impression"), 2);
}

TEST_F(AdEventTrackingTest, ShowCallsReportTheTimeSinceThePreviousCall) {
  AdEventTracking::Inter_ShowCalled();
  host->AdvanceRealTime(7.0);
  AdEventTracking::Inter_ShowCalled();
  // The first call has no earlier one to measure from, so the check reads the second, made 7 s
  // later.
  EXPECT_EQ(analytics.Last("fullads_show_called")["time_diff_last_fire"], 7);
  AdEventTracking::Reward_ShowNotReady(AdShowReadyStatus::NoInternet);
  EXPECT_EQ(analytics.Last("videoads_show_notready")["reason"], "no_internet");
}

TEST_F(AdEventTrackingTest, AFirstLaunchStartsOnlyInterstitialsAndTheTutorialEndAddsTheRestOnce) {
  StartAdapter();
  host->Step(2);
  EXPECT_TRUE(network->initialized(Unit::Interstitial));
  EXPECT_FALSE(network->initialized(Unit::RewardedVideo));
  EXPECT_FALSE(network->initialized(Unit::Banner));
  // The second call must change nothing: each remaining unit is still initialised exactly once.
  IronSourceAdapter::InitRemainingAdUnits();
  IronSourceAdapter::InitRemainingAdUnits();
  EXPECT_EQ(network->initCalls(Unit::RewardedVideo), 1);
  EXPECT_EQ(network->initCalls(Unit::Banner), 1);
  // Without a settled consent check the network hears "no consent" before any unit starts.
  EXPECT_FALSE(network->consentAtInit(Unit::Interstitial));
}

TEST_F(AdEventTrackingTest, ImpressionsAreKeptAcrossLaunchesAndABrokenOneIsIgnored) {
  StartAdapter();
  host->Step(2);
  EXPECT_FALSE(AdsManager::ImpressionData.value().has_value());
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  IronSourceAdapter::InitRemainingAdUnits();
  network->ShowBanner(false);
  host->Step(2);
  ASSERT_TRUE(AdsManager::ImpressionData.value().has_value());
  EXPECT_FALSE(engine::PlayerPrefs::GetString(IronSourceAdapter::KEY_IMPRESSION_DATA).empty());

  engine::PlayerPrefs::SetString(IronSourceAdapter::KEY_IMPRESSION_DATA, "{broken");
  // The copy in memory is cleared too, so after the restart a value could come only from the
  // stored text. That text cannot be parsed, so the impression stays empty and the error is
  // logged.
  AdsManager::ImpressionData = std::nullopt;
  Adapter::listAdapters->clear();
  StartAdapter();
  host->Step(2);
  EXPECT_FALSE(AdsManager::ImpressionData.value().has_value());
  EXPECT_TRUE(host->log().Contains("LoadImpressionData: error"));
}

}  // namespace
