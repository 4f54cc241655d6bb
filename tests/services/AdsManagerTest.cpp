#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/services/RemoteConfigService.h"
#include "services/AdsManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"

namespace {

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

class AdsManagerTest : public testsupport::GameTest {
 protected:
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
  for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(c.removeRewardAds);
    SettingManager::SetBool(Setting::RemoveRewardAds, c.removeRewardAds);
    engine::Time::SetTimeScale(0.0f);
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
  for (const Case c : {Case{true, GameState::Playing, true}, Case{false, GameState::Playing, false},
                       Case{false, GameState::Failed, true}, Case{false, GameState::Paused, false},
                       Case{false, GameState::Building, true}}) {
    SCOPED_TRACE(ToText(c.state));
    AdsManager::ShowBannerAllScreens = c.allScreens;
    AdsManager::BannerAdsOnGamestate(c.state);
    EXPECT_TRUE(AdsManager::bannerDecided());
    EXPECT_EQ(AdsManager::bannerWanted(), c.wanted);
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
  for (const Case c : {Case{false, 0, 5, false}, Case{true, 3, 2, false}, Case{true, 3, 3, true}}) {
    AdsManager::BannerAdByConfig = c.byConfig;
    AdsManager::BannerAdBySession = c.bySession;
    GameSystem::SessionCount = c.sessions;
    AdsManager::UpdateBannerAdControl();
    EXPECT_EQ(AdsManager::IsBannerEnabled(), c.enabled) << c.bySession << " " << c.sessions;
  }
}

}  // namespace
