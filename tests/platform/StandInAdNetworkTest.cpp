#include "platform/sdk/StandInAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/io/Files.h"
#include "engine/services/AdNetworkService.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/Executable.h"
#include "support/GameTest.h"
#include "support/Screenshot.h"

namespace {

using engine::AdNetworkEvent;
using engine::AdNetworkService;
using engine::AdUnit;
using Kind = AdNetworkEvent::Kind;
using platform::StandInAdNetwork;

class StandInAdNetworkTest : public testsupport::GameTest {
 protected:
  // Autoclose decides who ends an ad: with true it closes when its duration is over, with false it
  // stays until CloseAd is called.
  void Use(StandInAdNetwork::Settings settings, bool autoClose) {
    network = std::make_unique<StandInAdNetwork>(settings, autoClose);
    // The service gets a plain pointer while the fixture keeps ownership.
    AdNetworkService::SetBackend(network.get());
    events.clear();
    AdNetworkService::AddListener([this](const AdNetworkEvent& e) { events.push_back(e.kind); });
  }
  void TearDown() override {
    // The base fixture is torn down first, so the network is still alive while the game shuts
    // down.
    GameTest::TearDown();
    network.reset();
  }
  // The answer to Init comes on the next frame, so one step lets it arrive and the clear drops it.
  // Tests then see only the events of their own calls.
  void Start(AdUnit unit) {
    AdNetworkService::Init("key", unit);
    host->Step(1);
    events.clear();
  }
  bool Has(Kind kind) const { return std::find(events.begin(), events.end(), kind) != events.end(); }

  std::unique_ptr<StandInAdNetwork> network;
  std::vector<Kind> events;
};

TEST_F(StandInAdNetworkTest, LoadAnswersAfterTheDelayOnALaterFrame) {
  Use({.loadDelay = 2.0f}, true);
  Start(AdUnit::Interstitial);
  AdNetworkService::Load(AdUnit::Interstitial);
  EXPECT_TRUE(events.empty());
  // 1.9 s is short of the 2 s delay, and the 0.2 s below brings the total to 2.1 s, just past it.
  host->StepSeconds(1.9);
  EXPECT_FALSE(AdNetworkService::IsReady(AdUnit::Interstitial));
  EXPECT_TRUE(events.empty());
  host->StepSeconds(0.2);
  EXPECT_TRUE(AdNetworkService::IsReady(AdUnit::Interstitial));
  EXPECT_EQ(events, std::vector<Kind>{Kind::LoadSucceeded});
}

TEST_F(StandInAdNetworkTest, PreferencesMakeLoadsFailOrGoUnfilled) {
  struct Case {
    const char* key;
    const char* message;
  };
  for (const Case c : {Case{"StandInAds.loadFails", "stand-in load error"}, Case{"StandInAds.noFill", "No Fill"}}) {
    SCOPED_TRACE(c.key);
    // Each case starts from a fresh launch with emptied preferences, so the switch of the first
    // case cannot leak into the second.
    Relaunch();
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetInt(c.key, 1);
    engine::PlayerPrefs::SetFloat("StandInAds.loadDelay", 0.5f);
    // The settings name nothing themselves, so the failure has to come from the preferences
    // written above.
    Use({}, true);
    Start(AdUnit::Interstitial);
    std::string message;
    AdNetworkService::AddListener([&](const AdNetworkEvent& e) { message = e.message; });
    AdNetworkService::Load(AdUnit::Interstitial);
    host->StepSeconds(0.6);
    EXPECT_EQ(events, std::vector<Kind>{Kind::LoadFailed});
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(AdNetworkService::IsReady(AdUnit::Interstitial));
  }
}

TEST_F(StandInAdNetworkTest, UnstartedUnitsDoNotLoadAndRewardedVideosLoadOnceStarted) {
  Use({.loadDelay = 0.5f}, true);
  // Init has not been called for this unit, so the load is refused on the next frame and does not
  // wait for the load delay.
  AdNetworkService::Load(AdUnit::RewardedVideo);
  host->Step(1);
  EXPECT_EQ(events, std::vector<Kind>{Kind::LoadFailed});
  events.clear();
  AdNetworkService::Init("key", AdUnit::RewardedVideo);
  // There is no Load call here: starting the rewarded unit begins a load by itself, and its 0.5 s
  // delay ends within these 0.6 s.
  host->StepSeconds(0.6);
  EXPECT_EQ(events, (std::vector<Kind>{Kind::Initialized, Kind::LoadSucceeded}));
  EXPECT_TRUE(network->initialized(AdUnit::RewardedVideo));
}

TEST_F(StandInAdNetworkTest, HeadlessInterstitialShowsItsViewAndClosesItselfAfterItsDuration) {
  Use({.loadDelay = 0.1f, .duration = 3.0f}, true);
  Start(AdUnit::Interstitial);
  AdNetworkService::Load(AdUnit::Interstitial);
  host->StepSeconds(0.2);
  events.clear();
  AdNetworkService::Show(AdUnit::Interstitial);
  EXPECT_TRUE(events.empty());
  host->Step(1);
  // A shown ad reports its impression between opening and the show's success.
  EXPECT_EQ(events, (std::vector<Kind>{Kind::Opened, Kind::ImpressionDataReady, Kind::ShowSucceeded}));
  ASSERT_NE(network->view(), nullptr);
  EXPECT_TRUE(network->view()->activeInHierarchy());
  // Showing an ad uses it up, so another one has to be loaded before the next show.
  EXPECT_FALSE(AdNetworkService::IsReady(AdUnit::Interstitial));
  // With the frame above this is still under the 3 s duration. The next 0.3 s takes it past the
  // end.
  host->StepSeconds(2.8);
  EXPECT_TRUE(network->isShowing());
  host->StepSeconds(0.3);
  EXPECT_FALSE(network->isShowing());
  EXPECT_EQ(events.back(), Kind::Closed);
  // The view may outlive the Closed event by a frame, so it is checked only after one more step.
  host->Step(1);
  EXPECT_EQ(network->view(), nullptr);
}

TEST_F(StandInAdNetworkTest, RewardedVideoPaysAtTheEndOfItsCountdownAndNotWhenClosedEarly) {
  struct Case {
    bool closeEarly;
    std::vector<Kind> after;
  };
  // Each row lists the only event that may follow: the reward alone when the countdown runs out,
  // or Closed alone when the player leaves at 1 s of 2 s.
  for (const Case& c : {Case{false, {Kind::Rewarded}}, Case{true, {Kind::Closed}}}) {
    SCOPED_TRACE(c.closeEarly);
    Relaunch();
    Use({.loadDelay = 0.1f, .duration = 2.0f}, false);
    Start(AdUnit::RewardedVideo);
    // Rewarded videos load by themselves once started, so waiting past the 0.1 s delay is enough.
    host->StepSeconds(0.2);
    ASSERT_TRUE(AdNetworkService::IsReady(AdUnit::RewardedVideo));
    AdNetworkService::Show(AdUnit::RewardedVideo);
    host->Step(1);
    events.clear();
    if (c.closeEarly) {
      host->StepSeconds(1.0);
      network->CloseAd();
      host->Step(1);
    } else {
      host->StepSeconds(2.1);
      // In the window the player closes it: the view waits for its close button.
      EXPECT_TRUE(network->isShowing());
    }
    EXPECT_EQ(events, c.after);
    // In the early case the ad is closed already and this second call must change nothing. In the
    // other case it is the player's press on the close button.
    network->CloseAd();
    host->Step(1);
    EXPECT_FALSE(network->isShowing());
    // The next video loads by itself.
    host->StepSeconds(0.2);
    EXPECT_TRUE(AdNetworkService::IsReady(AdUnit::RewardedVideo));
  }
}

TEST_F(StandInAdNetworkTest, ShowWithoutAnAdOrWithTheFailSwitchFails) {
  Use({.loadDelay = 0.1f}, true);
  Start(AdUnit::Interstitial);
  AdNetworkService::Show(AdUnit::Interstitial);
  host->Step(1);
  EXPECT_EQ(events, std::vector<Kind>{Kind::ShowFailed});
  AdNetworkService::Load(AdUnit::Interstitial);
  host->StepSeconds(0.2);
  // Set after the load, so the ad is ready and only the show fails. It also shows that the switch
  // takes effect on a network that already exists.
  engine::PlayerPrefs::SetInt("StandInAds.showFails", 1);
  events.clear();
  AdNetworkService::Show(AdUnit::Interstitial);
  host->Step(1);
  EXPECT_EQ(events, std::vector<Kind>{Kind::ShowFailed});
  EXPECT_FALSE(network->isShowing());
}

TEST_F(StandInAdNetworkTest, WithoutABackendLoadsAndShowsFailOnALaterFrame) {
  events.clear();
  AdNetworkService::AddListener([this](const AdNetworkEvent& e) { events.push_back(e.kind); });
  // Use is not called here, so the service has no backend and answers by itself, in the order of
  // the requests and still not within the call.
  AdNetworkService::Load(AdUnit::Interstitial);
  AdNetworkService::Show(AdUnit::RewardedVideo);
  EXPECT_TRUE(events.empty());
  host->Step(1);
  EXPECT_EQ(events, (std::vector<Kind>{Kind::LoadFailed, Kind::ShowFailed}));
  EXPECT_FALSE(AdNetworkService::IsReady(AdUnit::Interstitial));
}

TEST_F(StandInAdNetworkTest, BannerShowsAtTheAskedEdgeAndHides) {
  Use({}, true);
  AdNetworkService::ShowBanner(true);
  // Visibility changes within the call, while the banner's events wait for the next frame.
  EXPECT_TRUE(AdNetworkService::IsBannerVisible());
  host->Step(1);
  EXPECT_EQ(events, (std::vector<Kind>{Kind::BannerLoaded, Kind::ImpressionDataReady}));
  AdNetworkService::HideBanner();
  EXPECT_FALSE(AdNetworkService::IsBannerVisible());
}

TEST(StandInAdNetworkSettings, RemoteConfigurationSectionSetsTheDefaults) {
  TempFolder dir;
  struct Case {
    const char* text;
    float loadDelay;
    bool noFill;
    float duration;
  };
  for (const Case c : {
           // The section may be an object or a string that itself holds JSON, and a number such as
           // 1 counts as true. A value of the wrong type, an absent section or broken text leaves
           // the defaults: a delay of 1 s, ads available and a duration of 5 s.
           Case{R"({"standin_ad_network": {"loadDelay": 3, "noFill": true, "duration": 7.5}})", 3.0f, true, 7.5f},
           Case{R"({"standin_ad_network": "{\"noFill\": 1}"})", 1.0f, true, 5.0f},
           Case{R"({"standin_ad_network": {"loadDelay": "soon"}})", 1.0f, false, 5.0f},
           Case{R"({"other": 1})", 1.0f, false, 5.0f},
           Case{"not json", 1.0f, false, 5.0f},
       }) {
    SCOPED_TRACE(c.text);
    const std::string file = dir / "remote.json";
    ASSERT_TRUE(engine::Files::WriteTextAtomic(file, c.text));
    const StandInAdNetwork::Settings s = StandInAdNetwork::FromRemoteConfigFile(file);
    EXPECT_FLOAT_EQ(s.loadDelay, c.loadDelay);
    EXPECT_EQ(s.noFill, c.noFill);
    EXPECT_FLOAT_EQ(s.duration, c.duration);
  }
  // A file that does not exist gives the defaults too.
  EXPECT_FLOAT_EQ(StandInAdNetwork::FromRemoteConfigFile(dir / "missing.json").loadDelay, 1.0f);
}

TEST_F(StandInAdNetworkTest, AdViewCoversTheScreenWithItsCountdown) {
  host->AttachRenderer();
  Use({.loadDelay = 0.1f, .duration = 5.0f}, false);
  Start(AdUnit::RewardedVideo);
  host->StepSeconds(0.2);
  AdNetworkService::Show(AdUnit::RewardedVideo);
  // Two of the five seconds pass, so about three are left. The range checked at the end allows
  // half a second either way for the frames spent on loading and opening.
  host->StepSeconds(2.0);

  TempFolder dir;
  const std::string shot = dir / "ad-view.png";
  ASSERT_TRUE(host->Screenshot(shot));
  // When the variable is set, a second shot goes to that folder, where it can be looked at after
  // the test.
  if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) {
    host->Screenshot(std::string(keep) + "/ad-view.png");
  }
  testsupport::Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr);
  const int w = picture.surface->w;
  const int h = picture.surface->h;
  // The dark backdrop at the edges, the light card in the middle.
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(10, h - 10), {0x1C, 0x16, 0x35}, 24));
  // h / 2 + h / 5 is 70 % of the way down the picture, a point on the card below its middle.
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(w / 2, h / 2 + h / 5), {0xFA, 0xED, 0xCC}, 24));
  // The countdown bar has filled about two fifths of its length.
  EXPECT_GT(network->secondsLeft(), 2.5f);
  EXPECT_LT(network->secondsLeft(), 3.5f);
}

}  // namespace
