/*
 * Drives the kit's ad flow, from loading to showing to the result, against a network played by
 * hand. The fixture registers a fake adapter with an interstitial and a rewarded format, which
 * only note what the kit asks of them. A test makes an ad ready, requests a show, fires the
 * network callbacks itself and steps frames or moves the real clock in between. The outcome
 * arrives through the request's callbacks in result and statuses. Reactions to callbacks are
 * checked after at least one frame step, so the order of callbacks and steps is part of each
 * scenario.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/audio/AudioListener.h"
#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/storage/Paths.h"
#include "services/kit/AdExtension.h"
#include "services/kit/AdLogic.h"
#include "services/kit/Adapter.h"
#include "services/kit/Ads.h"
#include "services/kit/IAdAdapter.h"
#include "services/kit/ZvkGDK.h"
#include "support/GameTest.h"

namespace {

using Ads = ZvkGDK::Ads;

// A format whose network the test plays by hand.
class FakeLogic : public AdLogic {
 public:
  explicit FakeLogic(AdType type) : type_(type) {}
  AdType adType() const override { return type_; }
  bool isAdReady() const override { return ready; }

  using AdLogic::OnAdClicked;
  using AdLogic::OnAdClosed;
  using AdLogic::OnAdLoadFailed;
  using AdLogic::OnAdLoadSuccess;
  using AdLogic::OnAdOpen;
  using AdLogic::OnAdReward;
  using AdLogic::OnAdShowFailed;
  using AdLogic::OnAdShowSucceeded;

  bool ready = false;
  int requests = 0;
  int shows = 0;
  std::vector<double> requestTimes;

 protected:
  // Only records the request. It stays pending until the test calls OnAdLoadSuccess or
  // OnAdLoadFailed.
  void RequestAd() override {
    ++requests;
    requestTimes.push_back(engine::Time::realtimeSinceStartup());
  }
  // Raises no callback by itself; opening, reward, close and failure are up to the test.
  void ShowAd() override {
    ++shows;
    // The network no longer has the ad it is showing.
    ready = false;
  }

 private:
  AdType type_;
};

// Owns both formats as members, so the pointers it hands out are valid only as long as the
// adapter.
class FakeAdAdapter : public AdapterT<ZvkGDK::AdAdapterConfig>, public IAdAdapter {
 public:
  AdLogic* interstitial() override { return &inter; }
  AdLogic* rewardVideo() override { return &reward; }
  void HandleBeforeAdShow() override {}
  void HandleAfterAdShow() override {}
  // Keeps every position that reaches the adapter, which lets tests see that a repeated ShowBanner
  // was held back by the kit.
  void ShowBanner(BannerPosition position) override { banners.push_back(position); }
  void HideBanner() override { ++hides; }
  void SetUserId(const std::string& id) override { userId = id; }

  FakeLogic inter{AdType::Interstitial};
  FakeLogic reward{AdType::VideoReward};
  std::vector<BannerPosition> banners;
  int hides = 0;
  std::string userId;

 protected:
  // Reports success before returning, so no test has to wait for the adapter.
  void Init(std::function<void(bool)> onComplete) override { onComplete(true); }
};

class AdLogicTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartKitAds();
  }

  // Kept apart from SetUp because a test calls it again to bring up the ads after having run
  // without an adapter.
  void StartKitAds() {
    ZvkGDK::SetConfig(std::make_shared<ConfigAsset>());
    // The adapter list is static, so it is emptied first; otherwise a second call would add
    // another adapter next to the old one.
    Adapter::listAdapters->clear();
    Adapter::Register<FakeAdAdapter>([](const std::shared_ptr<const ConfigAsset>& asset) {
      auto adapter = std::make_unique<FakeAdAdapter>();
      adapter->adapterId = "Fake";
      adapter->configAsset = asset;
      adapter->config = std::make_shared<ZvkGDK::AdAdapterConfig>();
      return adapter;
    });
    // Every call creates a new adapter, so the pointer has to be looked up again.
    adapter = Adapter::Find<FakeAdAdapter>();
    ASSERT_NE(adapter, nullptr);
    // Has to follow the registration: with an empty list, Init leaves the ads without an adapter.
    Ads::Init();
  }

  // Lets the logic's load routine find the ad.
  void MakeReady(FakeLogic& logic) {
    // Sets what isAdReady answers, then steps up to 600 frames until the load routine itself has
    // reached Ready. Setting the flag alone would not do, since the kit keeps its own load state.
    logic.ready = true;
    ASSERT_TRUE(host->StepUntil(
        [&] {
          // The network answers a pending request.
          if (logic.isRequesting()) logic.OnAdLoadSuccess();
          return logic.loadState() == LoadAdsState::Ready;
        },
        600));
  }

  // A request with its result and ready statuses recorded.
  IAdCallback* Request(AdType type, std::optional<int> timeout = std::nullopt) {
    // Cleared so that a test can make several requests and never reads the outcome of an earlier
    // one.
    result.reset();
    statuses.clear();
    // An empty timeout leaves the configured one in force.
    IAdCallback* request =
        type == AdType::Interstitial ? Ads::ShowInterstitial({}, {}, timeout) : Ads::ShowRewardedVideo({}, {}, timeout);
    // OnAdShowReadyStatus hands the request back, which lets both callbacks be attached in one
    // expression.
    AdExtension::OnAdResult(
        AdExtension::OnAdShowReadyStatus(request, [this](AdShowReadyStatus s) { statuses.push_back(s); }),
        [this](bool ok) { result = ok; });
    return request;
  }

  FakeAdAdapter* adapter = nullptr;
  // Empty while the request is open, which sets "not finished" apart from "finished with false".
  std::optional<bool> result;
  std::vector<AdShowReadyStatus> statuses;
  // Fixes the reported connection for the lifetime of the fixture, so the outcome does not depend
  // on the machine running the tests.
  engine::Reachability::ScopedOverride online{engine::Reachability::Status::ViaLocalNetwork};
};

TEST_F(AdLogicTest, RewardCountsWhenItComesWithTheCloseOrOneFrameAfterIt) {
  struct Case {
    const char* name;
    int rewardFramesAfterClose;  // -1: the reward comes before the close, in the same frame
    bool success;
  };
  // Builds the four orders of close and reward. The kit may not decide at the close itself,
  // because a reward can still follow, but it waits no longer than one frame.
  for (const Case c : {Case{"same frame", -1, true}, Case{"same frame after", 0, true},
                       Case{"one frame later", 1, true}, Case{"two frames later", 2, false}}) {
    SCOPED_TRACE(c.name);
    MakeReady(adapter->reward);
    ASSERT_NE(Request(AdType::VideoReward), nullptr);
    ASSERT_TRUE(host->StepUntil([&] { return adapter->reward.showState() == ShowAdsState::Showing; }, 10));
    adapter->reward.OnAdOpen();
    host->Step(3);
    if (c.rewardFramesAfterClose < 0) adapter->reward.OnAdReward();
    adapter->reward.OnAdClosed();
    if (c.rewardFramesAfterClose == 0) adapter->reward.OnAdReward();
    for (int frame = 1; frame <= 3; ++frame) {
      host->Step(1);
      // The reward is raised after the step. With 1 it lies between the first and second frame
      // after the close and still counts; with 2 it comes after the second frame, too late.
      if (frame == c.rewardFramesAfterClose) adapter->reward.OnAdReward();
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.success);
    EXPECT_FALSE(Ads::IsAdShowing());
    // The show is over: its state is back to None and the next request starts cleanly.
    EXPECT_EQ(adapter->reward.showState(), ShowAdsState::None);
  }
  EXPECT_FALSE(host->log().Contains("Invalid _showState"));
  // Three of the four rows succeed, and the late reward is the one failure.
  EXPECT_EQ(Ads::localData().reward.success, 3);
  EXPECT_EQ(Ads::localData().reward.failed, 1);
}

TEST_F(AdLogicTest, RewardedVideoRewardedButOpenHoldsTheRequestUntilItCloses) {
  MakeReady(adapter->reward);
  ASSERT_NE(Request(AdType::VideoReward), nullptr);
  ASSERT_TRUE(host->StepUntil([&] { return adapter->reward.showState() == ShowAdsState::Showing; }, 10));
  // The reward alone does not end the request: after 30 frames there is still no result.
  adapter->reward.OnAdReward();
  host->Step(30);
  EXPECT_FALSE(result.has_value());
  // A request for the other format is refused with null as well, so only one ad can be on screen.
  EXPECT_EQ(Ads::ShowInterstitial(), nullptr);
  EXPECT_TRUE(host->log().Contains("[AD] ShowRequest IGNORED as another ad is showing"));
  // The reward was remembered from before, so the close completes the request with success.
  adapter->reward.OnAdClosed();
  host->Step(1);
  EXPECT_EQ(result, std::optional<bool>(true));
}

TEST_F(AdLogicTest, InterstitialThatNeverClosesEndsAfterTheLimitAndLaterAdsShow) {
  MakeReady(adapter->inter);
  ASSERT_NE(Request(AdType::Interstitial), nullptr);
  ASSERT_TRUE(host->StepUntil([&] { return adapter->inter.showState() == ShowAdsState::Showing; }, 10));
  adapter->inter.OnAdOpen();
  adapter->inter.OnAdShowSucceeded();
  host->Step(10);
  EXPECT_TRUE(Ads::IsAdShowing());
  // No close is ever reported; moving the real clock by the limit makes the kit end the show by
  // itself.
  host->AdvanceRealTime(AdLogic::kShowingLimitSecs);
  host->Step(2);
  ASSERT_TRUE(result.has_value());
  // It was on screen, so it counts as shown.
  EXPECT_TRUE(*result);
  EXPECT_FALSE(Ads::IsAdShowing());
  EXPECT_TRUE(host->log().Contains("no close after"));
  // The clock and the sound come back.
  EXPECT_GT(engine::Time::timeScale(), 0.0f);

  // Loading and requesting again shows that the forced end left no show state that blocks later
  // ads.
  MakeReady(adapter->inter);
  EXPECT_NE(Request(AdType::Interstitial), nullptr);
}

TEST_F(AdLogicTest, AFailedLoadEndsTheWaitingShowAndLoadsBackOff) {
  // Nothing is ready; the first request is sent about a second after start.
  ASSERT_TRUE(host->StepUntil([&] { return adapter->inter.requests == 1; }, 200));
  ASSERT_NE(Request(AdType::Interstitial, 10), nullptr);
  host->Step(2);
  EXPECT_EQ(statuses, std::vector<AdShowReadyStatus>{AdShowReadyStatus::WaitForAd});
  // The network has nothing to give, whenever it is asked.
  const auto stepFailingLoads = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      const int before = adapter->inter.requests;
      host->Step(1);
      if (adapter->inter.requests != before) adapter->inter.OnAdLoadFailed("No Fill");
    }
  };
  adapter->inter.OnAdLoadFailed("No Fill");
  stepFailingLoads(150);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
  EXPECT_EQ(statuses, (std::vector<AdShowReadyStatus>{AdShowReadyStatus::WaitForAd, AdShowReadyStatus::TimeOut}));

  // Every later request fails too: they come further and further apart, not every second nor
  // only once a minute.
  stepFailingLoads(40 * 60);
  const std::vector<double>& times = adapter->inter.requestTimes;
  // Four times are the least that give two comparisons of neighbouring gaps; the upper bound of
  // nine shows that the pauses do grow.
  ASSERT_GE(times.size(), 4u);
  EXPECT_LE(times.size(), 9u);
  // Starts at 2 because two gaps need three times. For requests at 1, 3 and 6 the gaps are 2 and
  // 3, and 3 > 2 - 0.1 holds. The 0.1 leaves room for requests falling on frame boundaries.
  for (std::size_t i = 2; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], times[i - 1] - times[i - 2] - 0.1);
  EXPECT_GT(adapter->inter.loadRetryDelay(), 4);

  // A show request asks again at once instead of waiting out the pause.
  const std::size_t sent = times.size();
  adapter->inter.ready = false;
  ASSERT_NE(Request(AdType::Interstitial, 10), nullptr);
  host->StepSeconds(1.5);
  // Nobody answers this request, so it stays pending and exactly one is added.
  EXPECT_EQ(times.size(), sent + 1);
}

TEST_F(AdLogicTest, ShowTimeoutOfTheRequestReplacesTheConfiguredOneForThatRequestOnly) {
  // A timeout of 0 ends the request without a WaitForAd status: TimeOut is the only one reported.
  ASSERT_NE(Request(AdType::VideoReward, 0), nullptr);
  host->Step(2);
  EXPECT_EQ(result, std::optional<bool>(false));
  EXPECT_EQ(statuses, std::vector<AdShowReadyStatus>{AdShowReadyStatus::TimeOut});
  ASSERT_NE(Ads::adConfig(), nullptr);
  // The request's own timeout must not be written into the shared configuration.
  EXPECT_EQ(Ads::adConfig()->adShowTimeoutInSecs, 5);

  // The next request waits the configured 5 s.
  ASSERT_NE(Request(AdType::Interstitial), nullptr);
  // After 4 s the request is still open; at 5.5 s the configured 5 s have passed and it fails.
  host->StepSeconds(4.0);
  EXPECT_FALSE(result.has_value());
  host->StepSeconds(1.5);
  EXPECT_EQ(result, std::optional<bool>(false));
}

TEST_F(AdLogicTest, AdMutesAndStopsTheClockWhileOnScreen) {
  // A volume other than full shows that the earlier value is put back, not a default.
  engine::AudioListener::SetVolume(0.8f);
  MakeReady(adapter->inter);
  ASSERT_NE(Request(AdType::Interstitial), nullptr);
  ASSERT_TRUE(host->StepUntil([&] { return adapter->inter.showState() == ShowAdsState::Showing; }, 10));
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // For an interstitial the close is enough to succeed; neither OnAdOpen nor OnAdShowSucceeded was
  // raised here.
  adapter->inter.OnAdClosed();
  host->Step(2);
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdLogicTest, InterstitialFailureEndsTheRequestAndTheStatisticsPersist) {
  MakeReady(adapter->inter);
  ASSERT_NE(Request(AdType::Interstitial), nullptr);
  ASSERT_TRUE(host->StepUntil([&] { return adapter->inter.showState() == ShowAdsState::Showing; }, 10));
  adapter->inter.OnAdShowFailed();
  host->Step(2);
  EXPECT_EQ(result, std::optional<bool>(false));

  // The failed show used up the ad, since ShowAd clears ready, so another one has to be loaded.
  MakeReady(adapter->inter);
  ASSERT_NE(Request(AdType::Interstitial), nullptr);
  ASSERT_TRUE(host->StepUntil([&] { return adapter->inter.showState() == ShowAdsState::Showing; }, 10));
  adapter->inter.OnAdClosed();
  host->Step(2);
  EXPECT_EQ(result, std::optional<bool>(true));

  const std::string file =
      engine::Files::Combine(engine::Files::Combine(engine::Paths::persistentDataPath(), "ZvkGDK"), "AdsData");
  // The comparison is on the exact text, so key names and their order are part of the file format.
  // Only the totals are written, not the counts of the running session.
  EXPECT_EQ(engine::Files::ReadText(file).value_or(""),
            R"({"interstitial":{"successTotal":1,"failedTotal":1},"reward":{"successTotal":0,"failedTotal":0}})");
  Relaunch();
  EXPECT_EQ(Ads::localData().interstitial.successTotal, 1);
  EXPECT_EQ(Ads::localData().interstitial.failedTotal, 1);
  // The totals come back from the file, while the session count starts again at 0.
  EXPECT_EQ(Ads::localData().interstitial.success, 0);
}

// With no successful ad yet, time is measured from launch. The clock is moved to 29.5 s, still
// inside the 30 s, and then by 0.6 s to about 30.1 s, which lifts that cap but not one of 31 s. A
// limit of 0 does not cap.
TEST_F(AdLogicTest, CappingCountsFromLaunchUntilTheFirstSuccess) {
  EXPECT_TRUE(Ads::IsCapped(30, 0));
  EXPECT_FALSE(Ads::IsCapped(0, 0));
  host->AdvanceRealTime(29.5);
  host->Step(1);
  EXPECT_TRUE(Ads::IsCapped(30, 0));
  host->AdvanceRealTime(0.6);
  host->Step(1);
  EXPECT_FALSE(Ads::IsCapped(30, 0));
  EXPECT_TRUE(Ads::IsCapped(0, 31));
}

TEST_F(AdLogicTest, RequestsWithoutAnAdapterAreRefused) {
  // Runs Init again with an empty list, so the fixture's adapter pointer must not be used in this
  // test from here on.
  Adapter::listAdapters->clear();
  Ads::Init();
  EXPECT_FALSE(Ads::hasAdapter());
  IAdCallback* request = Ads::ShowRewardedVideo();
  EXPECT_EQ(request, nullptr);
  EXPECT_TRUE(host->log().Contains("no ad adapter"));
  // Both helpers accept the null request and return null, so callers can chain without a check.
  // Each one logs the message, which gives the count of 2.
  EXPECT_EQ(AdExtension::OnAdResult(AdExtension::OnAdClosed(request, [] {}), [](bool) {}), nullptr);
  EXPECT_EQ(host->log().Count("Something wrong:: no AdShowContext"), 2);
  EXPECT_FALSE(Ads::HasInterstitial());
}

TEST_F(AdLogicTest, StopWaitingRequestStopsOnlyARequestStillWaiting) {
  // A 10 s timeout keeps the request waiting, so that it ends through the stop and not by itself.
  ASSERT_NE(Request(AdType::VideoReward, 10), nullptr);
  host->Step(3);
  EXPECT_TRUE(Ads::StopWaitingRequest());
  host->Step(1);
  EXPECT_EQ(result, std::optional<bool>(false));
  // The ad that loads afterwards is not shown for the stopped request.
  adapter->reward.ready = true;
  host->StepSeconds(3);
  EXPECT_EQ(adapter->reward.shows, 0);

  // The ad made ready above was never shown, so this request can use it at once. Once it is on
  // screen, the stop is refused and the show goes on.
  ASSERT_NE(Request(AdType::VideoReward), nullptr);
  ASSERT_TRUE(host->StepUntil([&] { return adapter->reward.showState() == ShowAdsState::Showing; }, 10));
  EXPECT_FALSE(Ads::StopWaitingRequest());
  EXPECT_TRUE(Ads::IsAdShowing());
}

TEST_F(AdLogicTest, BannerKeepsTheFirstPositionUntilHidden) {
  Ads::ShowBanner(BannerPosition::TOP);
  // Ignored while a banner is up: the adapter is not called again and the position does not
  // change.
  Ads::ShowBanner(BannerPosition::BOTTOM);
  EXPECT_EQ(adapter->banners, std::vector<BannerPosition>{BannerPosition::TOP});
  Ads::HideBanner();
  // After hiding, a new position is accepted; the call without one reaches the adapter as BOTTOM.
  Ads::ShowBanner();
  EXPECT_EQ(adapter->banners, (std::vector<BannerPosition>{BannerPosition::TOP, BannerPosition::BOTTOM}));
  EXPECT_EQ(adapter->hides, 1);
  EXPECT_TRUE(Ads::IsBannerShowing());
}

TEST_F(AdLogicTest, BannerAskedForBeforeTheAdapterShowsWhenTheAdsStart) {
  Adapter::listAdapters->clear();
  Ads::Init();
  Ads::HideBanner();
  // With no adapter to show it, the banner is remembered and already counts as showing.
  Ads::ShowBanner(BannerPosition::TOP);
  EXPECT_TRUE(Ads::IsBannerShowing());
  StartKitAds();
  // The new adapter got exactly one call with the remembered position, although the test did not
  // ask again after the start.
  EXPECT_EQ(adapter->banners, std::vector<BannerPosition>{BannerPosition::TOP});
}

}  // namespace
