#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/net/Reachability.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/sdk/StandInAdNetwork.h"
#include "services/AdsManager.h"
#include "services/IronSourceAdapter.h"
#include "services/kit/Adapter.h"
#include "services/kit/Ads.h"
#include "services/kit/ZvkGDK.h"
#include "shell/AppOpenAdController.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"

namespace {

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

// Starts no adapter and no network, so the requests here take the gateway's path for a missing
// network.
class AdsManagerTest : public testsupport::GameTest {
 protected:
  // Serves the given values as the remote configuration and fails the test if they do not arrive.
  // The failed assertion leaves this helper, not the calling test.
  void UseRemote(std::map<std::string, std::string> values) {
    ASSERT_TRUE(testsupport::ServeRemote(*host, service, std::move(values)));
  }
  testsupport::FakeRemoteConfig service;
};

TEST_F(AdsManagerTest, InterstitialsAnswerFalseOnTheNextFrameAndLogTheMissingNetworkOnce) {
  std::vector<bool> answers;
  AdsManager::ShowInterstitial([&](bool shown) { answers.push_back(shown); }, false);
  AdsManager::ShowInterstitialForResult([&](bool shown) { answers.push_back(shown); });
  // Callers are often still inside the click that asked.
  EXPECT_TRUE(answers.empty());
  host->Step(1);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  // Further frames must not answer again. Two requests were made, yet the missing network is
  // logged once.
  host->Step(3);
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(host->log().Count("no ad network attached"), 1);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Info, "no ad network attached"));
  EXPECT_FALSE(AdsManager::InterstitialAdActive);
  // A request without a callback is harmless.
  AdsManager::ShowInterstitial(nullptr, true);
  host->Step(1);
}

TEST_F(AdsManagerTest, RewardedVideoAnswersOnTheNextFrameEvenWhileTheGameIsPaused) {
  struct Case {
    bool removeRewardAds;
    bool expected;
    bool closeRaised;
  };
  // The first row has no ad to offer: the answer is false and the close event is raised. In the
  // second the player has rewarded ads removed, so the reward is granted without a video and
  // without a close event.
  for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(c.removeRewardAds);
    SettingManager::SetBool(Setting::RemoveRewardAds, c.removeRewardAds);
    // With the time scale at 0, game time stands still. An answer that waited on scaled time would
    // never come.
    engine::Time::SetTimeScale(0.0f);
    // The log is emptied for each row, or the message from the first row would still be found in
    // the second.
    host->log().Clear();
    std::optional<bool> answer;
    int opened = 0;
    int started = 0;
    std::vector<std::pair<RewardType, bool>> closed;
    const engine::EventHandle openHandle = AdsManager::OnAdOpen.Add([&] { ++opened; });
    const engine::EventHandle closeHandle =
        AdsManager::OnAdClose.Add([&](RewardType type, bool ok) { closed.emplace_back(type, ok); });

    AdsManager::ShowRewardVideo(
        RewardType::song_revive, "song-7", [&](bool ok) { answer = ok; }, 0, [&] { ++started; });
    EXPECT_FALSE(answer.has_value());
    // The reward type and the item are recorded during the call itself, before any answer.
    EXPECT_EQ(AdsManager::CurrentReward(), RewardType::song_revive);
    EXPECT_EQ(AdsManager::RewardItemId(), "song-7");
    host->Step(1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.expected);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(closed.size(), c.closeRaised ? 1u : 0u);
    if (c.closeRaised) {
      EXPECT_EQ(closed[0], std::make_pair(RewardType::song_revive, false));
    }
    EXPECT_EQ(host->log().Contains("no rewarded advertisement available"), !c.removeRewardAds);
    EXPECT_FALSE(AdsManager::RewardVideoAdActive);
    EXPECT_FALSE(AdsManager::isShowingAd());

    // The handlers capture variables of this loop pass by reference, so they must be gone before
    // those variables are.
    AdsManager::OnAdOpen.Remove(openHandle);
    AdsManager::OnAdClose.Remove(closeHandle);
  }
}

TEST_F(AdsManagerTest, WaitingTimeRaisesLoadingStartOnlyWithTheRemoteSwitch) {
  struct Case {
    const char* remote;
    float waitingTime;
    bool raised;
  };
  // Both conditions are required: the remote switch must be on and the waiting time above zero.
  // Only the middle row has both, and its event carries the item's id.
  for (const Case c : {Case{"false", 10, false}, Case{"true", 10, true}, Case{"true", 0, false}}) {
    SCOPED_TRACE(std::string(c.remote) + " " + std::to_string(c.waitingTime));
    Relaunch();
    UseRemote({{"wait_for_loading_ad", c.remote}});
    std::vector<std::string> starts;
    AdsManager::OnAdLoadingStart.Add([&](const std::string& id) { starts.push_back(id); });
    AdsManager::ShowRewardVideo(RewardType::song_unlock, "song-3", nullptr, c.waitingTime);
    host->Step(1);
    EXPECT_EQ(starts, c.raised ? std::vector<std::string>{"song-3"} : std::vector<std::string>{});
  }
}

TEST_F(AdsManagerTest, FinishLoadingAdLogsTheCheckPointAndRaisesTheEvent) {
  std::vector<std::string> finished;
  AdsManager::OnAdLoadingFinish.Add([&](const std::string& id) { finished.push_back(id); });
  // No loading was started here, so the finish event does not depend on an earlier start.
  AdsManager::FinishLoadingAd("song-9");
  EXPECT_EQ(finished, std::vector<std::string>{"song-9"});
  EXPECT_TRUE(host->log().Contains("FinishLoadingAd:song-9"));
}

TEST_F(AdsManagerTest, BannerRuleOnlyRecordsItsDecisionAndNoBannerShows) {
  int shows = 0;
  AdsManager::OnBannerAdsShow.Add([&](bool, AdsManager::BannerSize) { ++shows; });

  // Before the tutorial is passed nothing is decided, even when the tester forces the banner.
  SettingManager::SetBool(Setting::ForceShowBannerAd, true);
  AdsManager::UpdateBannerAdControl();
  AdsManager::BannerAdsOnGamestate(GameState::Home);
  EXPECT_FALSE(AdsManager::bannerDecided());

  SettingManager::SetBool(Setting::TutorialPassed, true);
  AdsManager::UpdateBannerAdControl();
  struct Case {
    bool allScreens;
    GameState state;
    bool wanted;
  };
  // With all screens allowed, even Playing wants the banner. Otherwise Playing and Paused do not,
  // while Failed and Building do. The forced-banner setting from above is still on, so only the
  // screen rule differs between the rows.
  for (const Case c : {Case{true, GameState::Playing, true}, Case{false, GameState::Playing, false},
                       Case{false, GameState::Failed, true}, Case{false, GameState::Paused, false},
                       Case{false, GameState::Building, true}}) {
    SCOPED_TRACE(ToText(c.state));
    AdsManager::ShowBannerAllScreens = c.allScreens;
    AdsManager::BannerAdsOnGamestate(c.state);
    EXPECT_TRUE(AdsManager::bannerDecided());
    EXPECT_EQ(AdsManager::bannerWanted(), c.wanted);
    // Wanting a banner and showing one are separate: with no network attached it never becomes
    // visible.
    EXPECT_FALSE(AdsManager::IsBannerAdVisible());
  }
  EXPECT_EQ(shows, 0);
}

TEST_F(AdsManagerTest, BannerIsEnabledByTheRemoteSwitchFromTheConfiguredLaunch) {
  SettingManager::SetBool(Setting::TutorialPassed, true);
  struct Case {
    bool byConfig;
    int bySession;
    int sessions;
    bool enabled;
  };
  // The configured launch is inclusive: with 3 configured, the second session has no banner and
  // the third has one. With the remote switch off, five sessions do not help.
  for (const Case c : {Case{false, 0, 5, false}, Case{true, 3, 2, false}, Case{true, 3, 3, true}}) {
    AdsManager::BannerAdByConfig = c.byConfig;
    AdsManager::BannerAdBySession = c.bySession;
    GameSystem::SessionCount = c.sessions;
    // Called after the row's three inputs are in place, so that the decision is made from them.
    AdsManager::UpdateBannerAdControl();
    EXPECT_EQ(AdsManager::IsBannerEnabled(), c.enabled) << c.bySession << " " << c.sessions;
  }
}

// The gateway over the kit, the network's adapter and the stand-in network, as the game runs them.
class AdsGatewayTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Set before the ads start, because a first launch with the tutorial still open would start
    // interstitials alone.
    SettingManager::SetBool(Setting::TutorialPassed, true);
    RemoteConfig::AddDefaults();
    StartAds({.loadDelay = 0.5f, .duration = 2.0f});
    // The gateway asks this hook how long the song has been played, so a test moves the song by
    // assigning the field.
    AdsManager::hooks->songPlayedTime = [this] { return played; };
  }
  void TearDown() override {
    // The game is taken down first, while the network it uses still exists.
    GameTest::TearDown();
    network.reset();
  }
  // Builds the chain from the bottom up: the network becomes the backend, the adapter is
  // registered and initialised on it, and the kit's ad layer comes last, when there is an adapter
  // to find. The adapter list is emptied first, so a second start within a test does not pick up
  // the old adapter.
  void StartAds(platform::StandInAdNetwork::Settings settings) {
    network = std::make_unique<platform::StandInAdNetwork>(settings, true);
    engine::AdNetworkService::SetBackend(network.get());
    ZvkGDK::SetConfig(std::make_shared<ConfigAsset>());
    Adapter::listAdapters->clear();
    IronSourceAdapter::AutoStart();
    IronSourceAdapter* adapter = Adapter::Find<IronSourceAdapter>();
    ASSERT_NE(adapter, nullptr);
    static_cast<AdapterContext*>(adapter)->Init();
    ZvkGDK::Ads::Init();
  }
  void UseRemote(std::map<std::string, std::string> values) {
    ASSERT_TRUE(testsupport::ServeRemote(*host, remote, std::move(values)));
  }
  // Past the capping that counts from launch.
  void PassLaunchCapping() { host->StepSeconds(16.0); }

  testsupport::FakeRemoteConfig remote;
  std::unique_ptr<platform::StandInAdNetwork> network;
  // Keeps the game online for the fixture's whole life, whatever connection the machine running
  // the tests has.
  engine::Reachability::ScopedOverride online{engine::Reachability::Status::ViaLocalNetwork};
  double played = 0.0;
};

TEST_F(AdsGatewayTest, InterstitialsInTheFirstSecondsOfASessionAreCapped) {
  // Two seconds are enough for the ad to load, which takes 0.5 s, but still within the capping
  // that counts from launch.
  host->StepSeconds(2.0);
  ASSERT_TRUE(ZvkGDK::Ads::HasInterstitial());
  // A long play time satisfies the song gate, so the refusal below can only come from the launch
  // capping.
  played = 100;
  std::vector<bool> answers;
  AdsManager::ShowInterstitialForResult([&](bool shown) { answers.push_back(shown); });
  EXPECT_TRUE(answers.empty());
  host->Step(1);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(host->log().Contains(" interstitial is interCapped "));
  EXPECT_FALSE(network->isShowing());
}

TEST_F(AdsGatewayTest, SongGateCountsFromTheSongStart) {
  PassLaunchCapping();
  int opened = 0;
  std::vector<std::pair<RewardType, bool>> closed;
  AdsManager::OnAdOpen.Add([&] { ++opened; });
  AdsManager::OnAdClose.Add([&](RewardType type, bool ok) { closed.emplace_back(type, ok); });

  // The first: it opens, the caller hears true once, at the opening.
  played = 30;
  std::vector<bool> answers;
  AdsManager::ShowInterstitialForResult([&](bool shown) { answers.push_back(shown); });
  ASSERT_TRUE(host->StepUntil([&] { return network->isShowing(); }, 30));
  // The answer is true as soon as the ad opens, while it is still on screen. The later check of
  // the same list shows that closing does not answer again.
  host->Step(2);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(AdsManager::isShowingAd());
  // Outlasts the 2 s the ad runs. An interstitial closes with the reward type none, as it pays for
  // nothing.
  host->StepSeconds(2.5);
  EXPECT_FALSE(network->isShowing());
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(closed, (std::vector<std::pair<RewardType, bool>>{{RewardType::none, true}}));
  EXPECT_FALSE(AdsManager::InterstitialAdActive);
  EXPECT_FALSE(AdsManager::isShowingAd());

  // A second one in the next song, after the capping since the first.
  host->AdvanceRealTime(20);
  host->Step(1);
  struct Case {
    double played;
    bool shows;
  };
  // The gate is inclusive at 10 s: 9 is refused and 10 passes. The refused row comes first, so no
  // ad is left on screen to disturb the other.
  for (const Case c : {Case{9, false}, Case{10, true}}) {
    SCOPED_TRACE(c.played);
    played = c.played;
    host->log().Clear();
    std::optional<bool> answer;
    AdsManager::ShowInterstitialForResult([&](bool shown) { answer = shown; });
    // The next ad is loading meanwhile; the request waits for it.
    host->StepUntil([&] { return answer.has_value(); }, 600);
    EXPECT_EQ(answer, std::optional<bool>(c.shows));
    // The capping check is logged in both rows, as "9/10" and "10/10", so it is written whether or
    // not the ad goes on to show.
    EXPECT_EQ(host->log().Contains("check interstitial capping for result: time =" + engine::ToText(c.played) + "/10"),
              true);
    EXPECT_EQ(host->log().Contains("Skip showing Interstitial: not pass conditions"), !c.shows);
  }
}

TEST_F(AdsGatewayTest, AppOpenAdsKeepInterstitialsAwayForAMoment) {
  // Sets the menu's own capping to zero, leaving the app-open rules to decide.
  UseRemote({{"menu_fs_capping_from_screen_open", "0"}});
  PassLaunchCapping();
  struct Case {
    bool appOpenActive;
    double secondsSinceAppOpen;
    const char* log;
  };
  // An active app-open ad blocks the interstitial however long ago its impression was, here 10 s.
  // Once it is closed the gap counts: 2 s is too soon and 3.5 s is enough. The row that really
  // opens an ad is last, so it cannot block the others.
  for (const Case c : {Case{true, 10, "Skip showing Interstitial: open ads visible"},
                       Case{false, 2, "Skip showing Interstitial: capping time with open ads"},
                       Case{false, 3.5, "ShowInterstitial"}}) {
    SCOPED_TRACE(c.log);
    AppOpenAdController::IsAdActive = c.appOpenActive;
    // Dates the impression back from the current clock instead of waiting for the seconds to pass.
    AppOpenAdController::lastAdImpressionTime =
        static_cast<float>(engine::Time::realtimeSinceStartup() - c.secondsSinceAppOpen);
    host->log().Clear();
    std::optional<bool> answer;
    AdsManager::ShowInterstitial([&](bool shown) { answer = shown; }, false);
    host->StepUntil([&] { return answer.has_value(); }, 60);
    EXPECT_TRUE(host->log().Contains(c.log));
    // The expected answer is taken from the expected log text: true only for the row that gets as
    // far as showing.
    EXPECT_EQ(answer, std::optional<bool>(std::string(c.log) == "ShowInterstitial"));
  }
}

TEST_F(AdsGatewayTest, RewardedVideoPaysOnceWhenWatchedToTheEnd) {
  // A request without a waiting time is refused when no video is ready, so the test lets one load
  // first.
  ASSERT_TRUE(host->StepUntil([] { return ZvkGDK::Ads::HasRewardedVideo(); }, 300));
  std::vector<bool> answers;
  int started = 0;
  std::vector<std::string> order;
  AdsManager::OnAdOpen.Add([&] { order.push_back("open"); });
  AdsManager::OnAdClose.Add([&](RewardType type, bool ok) {
    order.push_back(std::string("close ") + ToText(type) + (ok ? " true" : " false"));
  });
  AdsManager::ShowRewardVideo(
      RewardType::extra_heart, "extra_heart", [&](bool ok) { answers.push_back(ok); }, 0, [&] { ++started; });
  // The flag goes up during the call, before the video has opened.
  EXPECT_TRUE(AdsManager::RewardVideoAdActive);
  // Longer than the 2 s video, so it is watched to its end. One shared list records the open and
  // close events, which proves their order as well as their number.
  host->StepSeconds(3.0);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(started, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"open", "close extra_heart true"}));
  EXPECT_FALSE(AdsManager::RewardVideoAdActive);
  // More time brings no second payment.
  host->StepSeconds(3.0);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdsGatewayTest, RewardedRequestRefusedForAnotherAdAnswersFalse) {
  // Gives the first video its 0.5 s to load, so that request can be served and the refusal of the
  // second is due to the first alone.
  host->StepSeconds(1.0);
  std::optional<bool> first;
  AdsManager::ShowRewardVideo(RewardType::song_unlock, "a", [&](bool ok) { first = ok; });
  std::optional<bool> second;
  AdsManager::ShowRewardVideo(RewardType::song_revive, "b", [&](bool ok) { second = ok; });
  // Even a refusal known at once is not answered inside the call. It arrives with the next frame.
  EXPECT_FALSE(second.has_value());
  host->Step(1);
  EXPECT_EQ(second, std::optional<bool>(false));
  EXPECT_TRUE(host->log().Contains("ShowRewardedVideo Failed: No ads callback"));
  // The first is still on its way and keeps the flag until its own result.
  EXPECT_TRUE(AdsManager::RewardVideoAdActive);
  host->StepSeconds(3.0);
  EXPECT_EQ(first, std::optional<bool>(true));
  EXPECT_FALSE(AdsManager::RewardVideoAdActive);
}

TEST_F(AdsGatewayTest, WaitingTimeHoldsForItsOwnRequestOnly) {
  Relaunch();
  SettingManager::SetBool(Setting::TutorialPassed, true);
  // A load of 4 s makes sure that no video is ready when the request is made, so it has to wait.
  StartAds({.loadDelay = 4.0f, .duration = 1.0f});
  UseRemote({{"wait_for_loading_ad", "true"}});
  std::vector<std::string> loading;
  std::vector<std::string> popups;
  // All three hooks write to one list, so the order in which the popups come and go can be
  // checked.
  AdsManager::hooks->showLoading = [&](const std::string& key) { popups.push_back("loading " + key); };
  AdsManager::hooks->hideLoading = [&] { popups.push_back("hide"); };
  AdsManager::hooks->showError = [&](const std::string& t, const std::string& m) { popups.push_back(t + " " + m); };
  AdsManager::OnAdLoadingStart.Add([&](const std::string& id) { loading.push_back(id); });
  std::optional<bool> answer;
  AdsManager::ShowRewardVideo(
      RewardType::song_unlock, "song-3", [&](bool ok) { answer = ok; }, 10);
  EXPECT_EQ(loading, std::vector<std::string>{"song-3"});
  // This video is already loading; the ones after it find no fill.
  engine::PlayerPrefs::SetInt("StandInAds.noFill", 1);
  // The video arrives within the 10 s it may wait.
  host->StepSeconds(8.0);
  // The video needs about 4 s to load and 1 s to play, so the 8 s that passed cover both and the
  // wait stays below its limit of 10 s.
  EXPECT_EQ(answer, std::optional<bool>(true));
  ASSERT_GE(popups.size(), 2u);
  EXPECT_EQ(popups[0], "loading message_loading_ad");
  EXPECT_EQ(popups[1], "hide");
  ASSERT_NE(ZvkGDK::Ads::adConfig(), nullptr);
  // The longer wait belonged to one request. Afterwards the shared timeout reads 5 s, not 10.
  EXPECT_EQ(ZvkGDK::Ads::adConfig()->adShowTimeoutInSecs, 5);

  // Without the remote switch the same request does not wait: no video, the sorry popup at once.
  UseRemote({{"wait_for_loading_ad", "false"}});
  popups.clear();
  answer.reset();
  // A waiting time of 5 s is passed again, but with the switch off it has no effect, and two
  // frames are enough for the refusal.
  AdsManager::ShowRewardVideo(
      RewardType::song_unlock, "song-4", [&](bool ok) { answer = ok; }, 5);
  host->Step(2);
  EXPECT_EQ(answer, std::optional<bool>(false));
  // The sorry popup stands between two hides, and no loading popup comes before it.
  EXPECT_EQ(popups, (std::vector<std::string>{"hide", "title_sorry message_ads_not_available", "hide"}));
}

TEST_F(AdsGatewayTest, WaitingRewardedVideoNeitherOpensNorPaysAfterItsScreenWent) {
  Relaunch();
  SettingManager::SetBool(Setting::TutorialPassed, true);
  StartAds({.loadDelay = 3.0f, .duration = 1.0f});
  UseRemote({{"wait_for_loading_ad", "true"}});
  std::optional<bool> answer;
  int opened = 0;
  AdsManager::OnAdOpen.Add([&] { ++opened; });
  AdsManager::ShowRewardVideo(
      RewardType::song_revive, "revive", [&](bool ok) { answer = ok; }, 10);
  // One second is less than the 3 s load, so the request is still waiting and has not been
  // answered.
  host->StepSeconds(1.0);
  EXPECT_FALSE(answer.has_value());
  // The revive screen timed out and the run moved on.
  StatesManager::OnGameStateChanged(GameState::Failed);
  // Leaving for Failed ends the waiting request: it answers false and releases the flag, without
  // waiting for the 10 s to run out.
  host->Step(1);
  EXPECT_EQ(answer, std::optional<bool>(false));
  EXPECT_FALSE(AdsManager::RewardVideoAdActive);
  // The load would be over by now. The video must neither open nor turn the earlier false into a
  // reward.
  host->StepSeconds(6.0);
  EXPECT_FALSE(network->isShowing());
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(answer, std::optional<bool>(false));
}

TEST_F(AdsGatewayTest, InterstitialWithoutFillAnswersFalseOnce) {
  Relaunch();
  // Set before the ads start, so that the very first load already finds nothing.
  engine::PlayerPrefs::SetInt("StandInAds.noFill", 1);
  StartAds({.loadDelay = 0.2f});
  UseRemote({{"menu_fs_capping_from_screen_open", "0"}});
  PassLaunchCapping();
  std::vector<bool> answers;
  AdsManager::ShowInterstitial([&](bool shown) { answers.push_back(shown); }, false);
  // Long enough for the kit to give up on an ad that does not come. One answer in the list shows
  // that the request was closed exactly once.
  host->StepSeconds(7.0);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(AdsManager::InterstitialAdActive);
  EXPECT_FALSE(AdsManager::isShowingAd());
}

TEST_F(AdsGatewayTest, EnabledBannerShowsThroughTheNetwork) {
  SettingManager::SetBool(Setting::ForceShowBannerAd, true);
  // Takes up the forced setting, after which the screen rule alone decides: Home wants the banner
  // and Playing does not.
  AdsManager::UpdateBannerAdControl();
  std::vector<bool> shows;
  AdsManager::OnBannerAdsShow.Add([&](bool visible, AdsManager::BannerSize) { shows.push_back(visible); });
  AdsManager::ShowBannerAllScreens = false;
  AdsManager::BannerAdsOnGamestate(GameState::Home);
  EXPECT_TRUE(network->IsBannerVisible());
  EXPECT_TRUE(AdsManager::IsBannerAdVisible());
  AdsManager::BannerAdsOnGamestate(GameState::Playing);
  EXPECT_FALSE(network->IsBannerVisible());
  EXPECT_FALSE(AdsManager::IsBannerAdVisible());
  // The event is raised once for showing and once for hiding, in that order.
  EXPECT_EQ(shows, (std::vector<bool>{true, false}));
}

// Here the kit's own component starts the adapter over several frames, in place of the direct Init
// calls the fixture uses. It shows that the normal launch leads to the same working gateway.
TEST_F(AdsGatewayTest, KitStartUpServesTheAdapterToTheGateway) {
  Relaunch();
  SettingManager::SetBool(Setting::TutorialPassed, true);
  RemoteConfig::AddDefaults();
  network = std::make_unique<platform::StandInAdNetwork>(platform::StandInAdNetwork::Settings{.loadDelay = 0.3f}, true);
  engine::AdNetworkService::SetBackend(network.get());
  ZvkGDK::SetConfig(std::make_shared<ConfigAsset>());
  Adapter::listAdapters->clear();
  IronSourceAdapter::AutoStart();
  // Registering twice must leave a single adapter in the list.
  IronSourceAdapter::AutoStart();
  EXPECT_EQ(Adapter::FindAll<IronSourceAdapter>().size(), 1u);
  engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>();
  // Start-up is spread over frames, so the test steps until the kit is ready and fails if 900
  // frames are not enough.
  ASSERT_TRUE(host->StepUntil([] { return ZvkGDK::isReady(); }, 900));
  const AdapterInfo* info = ZvkGDK::GetAdapterInfo("IronSource");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isReady);
  EXPECT_TRUE(ZvkGDK::Ads::hasAdapter());
  EXPECT_TRUE(network->initialized(engine::AdUnit::Interstitial));
  // The rewarded unit is started together with the interstitial one because the tutorial counts as
  // passed.
  EXPECT_TRUE(network->initialized(engine::AdUnit::RewardedVideo));

  std::optional<bool> answer;
  AdsManager::ShowRewardVideo(RewardType::double_coin, "coins", [&](bool ok) { answer = ok; });
  // No video is ready yet and no waiting was asked for.
  host->Step(2);
  EXPECT_EQ(answer, std::optional<bool>(false));
  ASSERT_TRUE(host->StepUntil([] { return ZvkGDK::Ads::HasRewardedVideo(); }, 600));
  // Cleared so that the wait below ends on the second request's answer and not on the first one's
  // false.
  answer.reset();
  AdsManager::ShowRewardVideo(RewardType::double_coin, "coins", [&](bool ok) { answer = ok; });
  ASSERT_TRUE(host->StepUntil([&] { return answer.has_value(); }, 900));
  EXPECT_TRUE(*answer);
}

}  // namespace
