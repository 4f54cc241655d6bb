/*
 * Runs the consent gate, app-open ads, paid-ad reporting and the native audio bindings against
 * back ends that the fixture owns and steers. Set-up installs the back ends, and small helpers
 * create one component each and step the host so that it starts. Consent has to be settled before
 * an ad is requested, a loaded ad can then be shown, and a return to the app ends the show. The
 * tests follow this through load counts, continuation counters, the time scale, the log and the
 * event names the fixture collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/services/AppOpenAdService.h"
#include "engine/services/AttributionService.h"
#include "engine/services/ConsentService.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/sdk/StandInAppOpenAds.h"
#include "platform/sdk/StandInAttribution.h"
#include "platform/sdk/StandInConsentService.h"
#include "shell/AppOpenAdController.h"
#include "shell/CMPWrapper.h"
#include "shell/GameSystem.h"
#include "shell/MuteSwitchDetector.h"
#include "shell/QvorlanNativeBinding.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"

namespace {

class LaunchServicesTest : public testsupport::GameTest {
 protected:
  // The base set-up goes first, because the hook and the defaults belong to the running engine.
  // Tests that relaunch have to set the consent back end again.
  void SetUp() override {
    GameTest::SetUp();
    RemoteConfig::AddDefaults();
    engine::ConsentService::SetBackend(&consent);
    engine::AppOpenAdService::SetBackend(&openAds);
    engine::AttributionService::SetBackend(&attribution);
    AppOpenAdController::hooks->trackEvent = [this](const std::string& name) { events.push_back(name); };
  }

  CMPWrapper* MakeConsent() {
    auto* cmp = engine::GameObject::Create("CMP")->AddComponent<CMPWrapper>();
    host->Step(2);
    return cmp;
  }
  AppOpenAdController* MakeOpenAds(bool enabled = true) {
    // Readiness is set by hand here, without the fetch chain. The switch, the service and the flag
    // are all in place before the component exists, so its first step already finds them.
    remote.remote = {{"enable_app_open_ads", enabled ? "true" : "false"}};
    engine::RemoteConfigService::SetBackend(&remote);
    RemoteConfig::IsReady = true;
    auto* c = engine::GameObject::Create("OpenAds")->AddComponent<AppOpenAdController>();
    host->Step();
    return c;
  }
  bool LoadedWithin(double seconds) {
    // Seconds become steps at 60 to the second, so 2.0 allows 120. The wait ends early when an ad
    // is ready and returns false when the steps run out.
    return host->StepUntil([] { return AppOpenAdController::IsAdReady.value(); }, static_cast<int>(seconds * 60));
  }

  platform::StandInConsentService consent{false};
  platform::StandInAppOpenAds openAds{false};
  platform::StandInAttribution attribution;
  testsupport::FakeRemoteConfig remote;
  std::vector<std::string> events;
};

TEST_F(LaunchServicesTest, ConsentGateRunsItsContinuationOnceForEveryWayOfPassing) {
  struct Case {
    std::string name;
    std::string status;
    bool disabled;
    bool formShown;
  };
  const Case cases[] = {
      {"not required", "NotRequired", false, false},
      {"obtained before the gate", "Obtained", false, false},
      {"disabled by the remote switch", "Required", true, false},
      {"required", "Required", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Relaunch();
    // A consent service of its own: closing a form leaves the status obtained.
    platform::StandInConsentService consent{false};
    engine::ConsentService::SetBackend(&consent);
    consent.settings().Set("status", c.status);
    CMPWrapper* cmp = MakeConsent();
    // The switch is turned off after the helper's two steps, so nothing done at start-up can set
    // it again.
    if (c.disabled) cmp->canShow = false;
    int runs = 0;
    cmp->TryLoadConsentForm([&] { ++runs; });
    host->Step(2);
    EXPECT_EQ(consent.isShowing(), c.formShown);
    // While the form is up, the continuation is held back and game time stands still; accepting
    // releases both. In the other three cases the continuation has already run by now.
    if (c.formShown) {
      EXPECT_EQ(runs, 0);
      EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
      consent.Accept();
      host->Step(2);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // The settings screen shows it again: the start-up's continuation does not run again.
    cmp->ForceShowConsentForm();
    host->Step(2);
    EXPECT_TRUE(consent.isShowing());
    consent.Accept();
    host->Step(2);
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(LaunchServicesTest, ConsentSwitchWithoutARemoteValueStaysOn) {
  CMPWrapper* cmp = MakeConsent();
  // The switch has no built-in default, and a plain boolean read of it gives false. Without
  // special care for the absent value, an empty configuration would turn consent off.
  remote.remote = {};
  engine::RemoteConfigService::SetBackend(&remote);
  cmp->UpdateConfig();
  EXPECT_TRUE(cmp->canShow);
  remote.remote = {{"enable_cmp", "false"}};
  cmp->UpdateConfig();
  EXPECT_FALSE(cmp->canShow);
}

TEST_F(LaunchServicesTest, ConsentInformationErrorsPassOnlyForCodesTwoAndThree) {
  for (int code : {1, 2, 3, 4}) {
    SCOPED_TRACE(code);
    Relaunch();
    engine::ConsentService::SetBackend(&consent);
    // The back end is shared by all rounds and keeps its code, so each round overwrites it, and
    // the line after the loop puts it back to 0.
    consent.settings().Set("errorCode", code);
    CMPWrapper* cmp = MakeConsent();
    EXPECT_EQ(cmp->ConsentCheckPassed(), code == 2 || code == 3);
  }
  consent.settings().Set("errorCode", 0);
}

TEST_F(LaunchServicesTest, AppOpenAdsAreAskedForOnlyOnceConsentIsSettled) {
  consent.settings().Set("status", "Required");
  CMPWrapper* cmp = MakeConsent();
  MakeOpenAds();
  // Once the form is accepted, an ad loads within two seconds. Twelve seconds without a request
  // therefore shows that the missing consent holds it back, not a slow start.
  host->StepSeconds(12.0);
  EXPECT_EQ(openAds.loads(), 0);
  // The gate accepts an empty continuation; the form still has to come up in the next steps before
  // it can be accepted.
  cmp->TryLoadConsentForm(nullptr);
  host->Step(2);
  consent.Accept();
  EXPECT_TRUE(LoadedWithin(2.0));
  EXPECT_EQ(openAds.loads(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"openads_request", "openads_request_success"}));
}

TEST_F(LaunchServicesTest, RemoveAdsKeepsAppOpenAdsOffAndTheCallbackRunsAtOnce) {
  // The purchase is stored before the controller is created, so the controller finds it from its
  // first step.
  SettingManager::SetBool(SettingManager::SettingName::RemoveAds, true);
  AppOpenAdController* c = MakeOpenAds();
  host->StepSeconds(6.0);
  EXPECT_EQ(openAds.loads(), 0);
  int runs = 0;
  // No step lies between this call and the check: with ads removed, the callback runs inside the
  // call, so a caller waiting on it is not held up.
  c->ShowAd([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(LaunchServicesTest, ReturningDuringTheSplashEndsTheShowOnceAndTheLateCloseIsIgnored) {
  AppOpenAdController* c = MakeOpenAds();
  ASSERT_TRUE(LoadedWithin(2.0));
  int runs = 0;
  c->ShowAd([&] { ++runs; });
  host->Step(2);
  ASSERT_TRUE(openAds.isShowing());
  EXPECT_TRUE(AppOpenAdController::IsAdActive);
  // Leaving and returning while the ad is on screen counts as its end: the callback runs and the
  // active flag drops, although the ad itself has not reported a close.
  host->SetPause(true);
  host->SetPause(false);
  host->Step(2);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(AppOpenAdController::IsAdActive);
  // A second return with nothing on screen runs nothing again.
  host->SetPause(true);
  host->SetPause(false);
  host->Step(2);
  // The ad's own close arrives after the show was already ended by the return. It must not run the
  // callback a second time.
  openAds.Close();
  host->Step(2);
  EXPECT_EQ(runs, 1);
}

TEST_F(LaunchServicesTest, ReturnAfterTheGameStartedRespectsTheCappingAfterOtherAds) {
  // With the tutorial passed and the game started, a return to the app may bring up an ad by
  // itself; no call to show one is made in this test.
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  GameSystem::GameStarted = true;
  AppOpenAdController* c = MakeOpenAds();
  ASSERT_TRUE(LoadedWithin(2.0));
  host->StepSeconds(5.0);
  // Another ad's opening or closing starts the capping time. The return about two seconds later is
  // refused, and the one about four seconds later is let through, so the limit lies between them.
  c->OnVideoAdOpenOrClose();
  host->StepSeconds(2.0);
  host->SetPause(true);
  host->SetPause(false);
  host->Step(2);
  EXPECT_FALSE(openAds.isShowing());
  EXPECT_TRUE(host->log().Contains("Skip showing ad on resume due to capping time with other ads"));
  host->StepSeconds(2.0);
  host->SetPause(true);
  host->SetPause(false);
  host->Step(2);
  EXPECT_TRUE(openAds.isShowing());
  EXPECT_EQ(AppOpenAdController::location.value(), "app_resume");
}

TEST_F(LaunchServicesTest, PaidAdReportsItsValueInCurrencyUnits) {
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sent;
  AppOpenAdController::hooks->logRevenueEvent = [&](const std::string& name, const auto& params) {
    sent.push_back({name, params});
  };
  AppOpenAdController* c = MakeOpenAds();
  // The amount arrives in millionths of the currency unit: 25000 / 1000000 = 0.025. The same
  // figure must reach the event parameters as text and the attribution service as a number.
  c->OnAdPaid(25000, "EUR");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, "ad_impression");
  EXPECT_EQ(sent[1].first, "ad_impression_zvk");
  const auto& params = sent[0].second;
  // The parameters form an ordered list and are read by position below, so adding or moving one
  // shifts these indexes.
  ASSERT_EQ(params.size(), 9u);
  EXPECT_EQ(params[4], (std::pair<std::string, std::string>{"currency", "EUR"}));
  EXPECT_EQ(params[5], (std::pair<std::string, std::string>{"value", "0.025"}));
  EXPECT_EQ(params[7], (std::pair<std::string, std::string>{"location", "app_open"}));
  ASSERT_EQ(attribution.revenues().size(), 1u);
  EXPECT_NEAR(attribution.revenues()[0].value, 0.025, 1e-6);
  EXPECT_EQ(attribution.revenues()[0].parameters.count("zvk_device_id "), 1u);
}

TEST_F(LaunchServicesTest, NativeAudioBindingsAreConstantsHere) {
  EXPECT_TRUE(QvorlanNativeBinding::CheckPushPermision());
  auto* detector = engine::GameObject::Create("Mute")->AddComponent<MuteSwitchDetector>();
  host->Step();
  // The event object is there only after the component has started, hence the step before it and
  // the assertion before its use.
  ASSERT_TRUE(detector->onMuteSwitchChanged);
  std::vector<bool> seen;
  detector->onMuteSwitchChanged->Add([&](bool muted) { seen.push_back(muted); });
  // Case does not matter in the message, and text that is neither true nor false is dropped
  // without a notification, so three messages give two entries.
  detector->OnMuteStateChanged("false");
  detector->OnMuteStateChanged("TRUE");
  detector->OnMuteStateChanged("maybe");
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  // The query does not follow the messages: it still answers false after a report of true.
  EXPECT_FALSE(detector->isMuted());
}

}  // namespace
