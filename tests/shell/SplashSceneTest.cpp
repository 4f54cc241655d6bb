#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/services/AppOpenAdService.h"
#include "engine/services/ConsentService.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/sdk/StandInAppOpenAds.h"
#include "platform/sdk/StandInConsentService.h"
#include "shell/AppOpenAdController.h"
#include "shell/CMPWrapper.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "shell/startup/SplashScene.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"

using GameState = StatesManager::GameState;

namespace {

// The names of the start-up check points in the order they were logged, with their real times.
struct Checkpoint {
  std::string name;
  // Real time since start-up when the line was logged, so a time scale of zero does not distort
  // it.
  double seconds;
};

class SplashSceneTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    listener_ = engine::Log::AddListener([this](engine::Log::Level, std::string_view line) {
      if (line.substr(0, 10) != "Checkpoint") return;
      // The name is the text after the second colon: a line such as "Checkpoint:1.2:Start" gives
      // "Start". Without a second colon the search yields npos, adding one wraps it to 0, and the
      // whole line becomes the name.
      const size_t second = line.find(':', line.find(':') + 1);
      checkpoints.push_back({std::string(line.substr(second + 1)), engine::Time::realtimeSinceStartup()});
    });
  }
  void TearDown() override {
    // The listener writes into this fixture, so it has to go before the fixture does; otherwise a
    // later log line would touch a destroyed vector.
    engine::Log::RemoveListener(listener_);
    GameTest::TearDown();
  }

  // Loads the splash; `prepare` changes it before it starts.
  void LoadSplash(std::function<void(SplashScene&)> prepare = nullptr) {
    // The hook is static, so it is assigned on each load; passing nothing also clears one set by
    // an earlier load.
    SplashScene::beforeStart = std::move(prepare);
    ASSERT_TRUE(host->LoadScene(kStartSceneName));
    ASSERT_NE(SplashScene::Instance.Get(), nullptr);
  }

  // Needs an existing StatesManager. StepUntilState tests the pointer first because it polls from
  // before the managers are made.
  GameState State() const { return StatesManager::instance->gameState; }
  bool StepUntilState(GameState state, int frames = 1200) {
    return host->StepUntil([&] { return StatesManager::instance.Get() && State() == state; }, frames);
  }
  // Gives the time of the first check point with this name, or nothing if it was never logged.
  // Callers that dereference the result directly do so after Home was reached.
  std::optional<double> TimeOf(const std::string& name) const {
    for (const Checkpoint& c : checkpoints) {
      if (c.name == name) return c.seconds;
    }
    return std::nullopt;
  }
  int CountOf(const std::string& name) const {
    int n = 0;
    for (const Checkpoint& c : checkpoints) n += c.name == name;
    return n;
  }
  // Call before LoadSplash. The backend is passed by address, so the fake is a fixture member and
  // outlasts this function.
  void EnableAppOpenAds() {
    remote.remote = {{"enable_app_open_ads", "true"}};
    engine::RemoteConfigService::SetBackend(&remote);
  }

  std::vector<Checkpoint> checkpoints;
  testsupport::FakeRemoteConfig remote;
  platform::StandInAppOpenAds openAds{true};
  platform::StandInConsentService consent{false};

 private:
  int listener_ = 0;
};

TEST_F(SplashSceneTest, StartsTheGameAfterTheMinimumSplashTimeWithCheckPointsInOrder) {
  LoadSplash();
  ASSERT_TRUE(StepUntilState(GameState::Home));
  EXPECT_EQ(StatesManager::history, (std::vector<GameState>{GameState::Loading, GameState::Home}));
  const auto start = TimeOf("Start");
  const auto startGame = TimeOf("Start Game");
  ASSERT_TRUE(start && startGame);
  // The small allowance absorbs rounding in the subtraction. The upper bound of a tenth of a
  // second shows that nothing else delayed the start.
  EXPECT_GE(*startGame - *start, SplashScene::kMinimumSplashSeconds - 1e-6);
  EXPECT_LT(*startGame - *start, SplashScene::kMinimumSplashSeconds + 0.1);
  std::vector<std::string> order;
  for (const char* name : {"Awake", "Start", "Waiting for Firebase", "Start CheckAndFixDependenciesAsync",
                           "SongManager.Initialize", "Start Game"}) {
    ASSERT_TRUE(TimeOf(name)) << name;
    order.push_back(name);
  }
  // Compares neighbours and allows equal times, since several check points can fall into the same
  // frame.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LE(*TimeOf(order[i - 1]), *TimeOf(order[i])) << order[i];
  EXPECT_TRUE(GameSystem::GameStarted);
  EXPECT_TRUE(GameSystem::FirebaseAvailable);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_EQ(CountOf("Start Game"), 1);
}

TEST_F(SplashSceneTest, AnalyticsCheckThatNeverAnswersOrFailsStillReachesHome) {
  // The first round calls neither callback, so only the timeout can end the wait; the second
  // reports a failure at once.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "fails" : "never answers");
    Relaunch();
    // TimeOf returns the first match, so entries left from the first round would be measured again
    // in the second.
    checkpoints.clear();
    SplashScene::checkAnalyticsDependencies = [fails](std::function<void()>,
                                                      std::function<void(const std::string&)> no) {
      if (fails) no("missing play services");
    };
    // Shortened to two seconds so that the wait stays inside the bound of 2.5 checked below.
    LoadSplash([](SplashScene& s) { s.firebaseWaitingTimeout = 2.0f; });
    ASSERT_TRUE(StepUntilState(GameState::Home));
    EXPECT_FALSE(GameSystem::FirebaseAvailable);
    // The wait began once the manager objects were made, so it ends a little after the minimum time.
    EXPECT_LT(*TimeOf("Start Game") - *TimeOf("Start"), 2.5);
    if (fails) {
      EXPECT_TRUE(host->log().Contains("Could not resolve all Firebase dependencies, error: missing play services"));
    }
  }
}

TEST_F(SplashSceneTest, AFailingManagerIsLoggedAndTheOthersStillCome) {
  bool laterMade = false;
  LoadSplash([&](SplashScene& s) {
    // The broken entry goes first and the working one last, so every other manager in the list has
    // to be passed after the failure. The exception text must end up in the log next to the name
    // of the entry.
    s.gameManagerResourcePaths.insert(s.gameManagerResourcePaths.begin(),
                                      {"Broken", [] { throw std::runtime_error("no such object"); }});
    s.gameManagerResourcePaths.push_back({"Later", [&] { laterMade = true; }});
  });
  ASSERT_TRUE(StepUntilState(GameState::Home));
  EXPECT_TRUE(laterMade);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Failed to load Broken: no such object"));
}

TEST_F(SplashSceneTest, ProgressEasesTowardItsTargetByFiveTimesTheFrameTime) {
  // Fixes the number of loading steps: two essentials, three managers and one skeleton make six,
  // and the expected rate of 1/7 allows for one more.
  LoadSplash([](SplashScene& s) {
    s.essentialManagerRefs.resize(2);
    s.gameManagerResourcePaths.resize(3);
    s._preloadSkeletonDataAssets = {"Json/SongControl"};
  });
  std::vector<float> shown;
  SplashScene::OnProgressUpdate.Add([&](float p) { shown.push_back(p); });
  SplashScene* splash = SplashScene::Instance.Get();
  host->Step();
  EXPECT_FLOAT_EQ(splash->loadingRate(), 1.0f / 7.0f);
  ASSERT_TRUE(host->StepUntil([&] { return splash->essentialsLoaded() && splash->managersLoaded(); }, 20));
  // Five entries made; the resource that is no skeleton adds nothing.
  host->StepUntil([&] { return splash->skeletonLoaded(); }, 20);
  EXPECT_NEAR(splash->targetProgress(), 5.0f / 7.0f, 1e-5f);
  // Taken once the entries and the skeleton step are finished, so the target stands still during
  // the one frame that is measured.
  const float before = splash->currentProgress();
  host->Step();
  // Each frame closes a share of the remaining gap equal to five times the frame time. At 1/60 s
  // that is about 0.083, so a bar at 0.6 with a target of 5/7 moves by roughly 0.0095.
  const float step = 5.0f * static_cast<float>(host->deltaTime());
  EXPECT_NEAR(splash->currentProgress(), before + (splash->targetProgress() - before) * step, 1e-5f);
  EXPECT_FLOAT_EQ(shown.back(), splash->currentProgress());
  // The target reaches 1 only later, when the remaining steps of the start are done.
  ASSERT_TRUE(host->StepUntil([&] { return splash->targetProgress() == 1.0f; }, 600));
}

TEST_F(SplashSceneTest, EventSplashImageLengthensTheSplash) {
  LoadSplash([](SplashScene& s) {
    s.SetSplashBackground([](engine::GameObject* parent) { return engine::GameObject::Create("Event", parent); });
    // Only the first event image counts.
    s.SetSplashBackground([](engine::GameObject*) -> engine::GameObject* {
      // ADD_FAILURE records the error without returning, which is why it can be used in a function
      // that has to return a pointer.
      ADD_FAILURE() << "a second event image was made";
      return nullptr;
    });
  });
  SplashScene* splash = SplashScene::Instance.Get();
  // Accepting an event image replaces the normal delay with the longer one and hides the default
  // background.
  EXPECT_FLOAT_EQ(splash->delayMainSceneSeconds, SplashScene::kEventSplashSeconds);
  EXPECT_FALSE(splash->backgroundDefault->activeSelf());
  ASSERT_TRUE(StepUntilState(GameState::Home));
  EXPECT_GE(*TimeOf("Start Game") - *TimeOf("Start"), SplashScene::kEventSplashSeconds - 1e-6);
}

TEST_F(SplashSceneTest, AppOpenAdWaitEndsFiveSecondsAfterTheSplashBeganWhenNoneFills) {
  EnableAppOpenAds();
  engine::AppOpenAdService::SetBackend(&openAds);
  openAds.settings().Set("noFill", true);
  // Ads are considered only once the tutorial is passed; without this line the splash would end at
  // its minimum time.
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  LoadSplash();
  ASSERT_TRUE(StepUntilState(GameState::Home));
  const double waited = *TimeOf("Start Game") - *TimeOf("Start");
  // The limit counts from the start of the splash and is not added to the minimum time, hence the
  // narrow window around it.
  EXPECT_GE(waited, SplashScene::kAppOpenAdWaitSeconds - 1e-6);
  EXPECT_LT(waited, SplashScene::kAppOpenAdWaitSeconds + 0.1);
  EXPECT_EQ(openAds.shows(), 0);
}

TEST_F(SplashSceneTest, ReadyAppOpenAdShowsAfterTheMinimumTimeAndTheGameStartsWhenItCloses) {
  EnableAppOpenAds();
  engine::AppOpenAdService::SetBackend(&openAds);
  openAds.settings().Set("duration", 1.0);
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  LoadSplash();
  // Stops while the ad is open, to check that the game has not started behind it and that the
  // controller reports it as active.
  ASSERT_TRUE(host->StepUntil([&] { return openAds.isShowing(); }, 600));
  EXPECT_FALSE(TimeOf("Start Game"));
  EXPECT_TRUE(AppOpenAdController::IsAdActive);
  ASSERT_TRUE(StepUntilState(GameState::Home));
  EXPECT_EQ(openAds.shows(), 1);
  // The ad lasts one second. The start cannot come before the minimum time plus that second, which
  // also shows that the ad did not open early.
  EXPECT_GE(*TimeOf("Start Game") - *TimeOf("Start"), SplashScene::kMinimumSplashSeconds + 1.0 - 1e-6);
  EXPECT_FALSE(AppOpenAdController::IsAdActive);
}

TEST_F(SplashSceneTest, NoAppOpenAdBeforeTheTutorialIsPassed) {
  EnableAppOpenAds();
  engine::AppOpenAdService::SetBackend(&openAds);
  // Same ad setup as above except that the tutorial is not passed. The splash must then neither
  // show an ad nor wait for one, so it ends within a tenth of a second of the minimum.
  LoadSplash();
  ASSERT_TRUE(StepUntilState(GameState::Home));
  EXPECT_EQ(openAds.shows(), 0);
  EXPECT_LT(*TimeOf("Start Game") - *TimeOf("Start"), SplashScene::kMinimumSplashSeconds + 0.1);
}

TEST_F(SplashSceneTest, RequiredConsentHoldsTheGameUntilTheFormClosesAndAFormShownAgainStartsNothing) {
  consent.settings().Set("status", "Required");
  engine::ConsentService::SetBackend(&consent);
  LoadSplash();
  ASSERT_TRUE(host->StepUntil([&] { return consent.isShowing(); }, 600));
  // Game time is stopped while the form is open, and it has to run again once the form is
  // answered.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  // Three more seconds with the form open show that waiting alone does not release the game.
  host->StepSeconds(3.0);
  EXPECT_FALSE(TimeOf("Start Game"));
  EXPECT_EQ(State(), GameState::Loading);
  consent.Accept();
  ASSERT_TRUE(StepUntilState(GameState::Home));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // The settings screen shows the form again: closing it starts nothing a second time.
  CMPWrapper* cmp = CMPWrapper::Instance.Get();
  ASSERT_NE(cmp, nullptr);
  // The form opens through the same wrapper that released the start. If closing it ran the start
  // again, "Start Game" would be counted twice.
  cmp->ForceShowConsentForm();
  ASSERT_TRUE(host->StepUntil([&] { return consent.isShowing(); }, 10));
  consent.Accept();
  host->StepSeconds(1.0);
  EXPECT_EQ(CountOf("Start Game"), 1);
  EXPECT_TRUE(cmp->ConsentCheckPassed());
}

TEST_F(SplashSceneTest, ConsentFormThatFailsToLoadAtTheGateLetsTheGameStart) {
  consent.settings().Set("status", "Required");
  // Consent is required but its form cannot be loaded, so no answer will ever come and the gate
  // has to open by itself.
  consent.settings().Set("formFails", true);
  engine::ConsentService::SetBackend(&consent);
  LoadSplash();
  ASSERT_TRUE(StepUntilState(GameState::Home));
  EXPECT_TRUE(host->log().Contains("[CMP] Consent check skipped"));
  // A form that never appeared must not leave game time stopped.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
