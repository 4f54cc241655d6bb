#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/CameraAspect.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/SingletonMono.h"
#include "support/GameTest.h"

namespace {

class GameSystemTest : public testsupport::GameTest {
 protected:
  GameSystem* StartCore(int build, LogLevel level = LogLevel::Warning) {
    auto* go = engine::GameObject::Create("GameSystem");
    auto* core = go->AddComponent<GameSystem>();
    core->buildConfig.buildVersion = build;
    core->logLevel = level;
    host->Step();
    return core;
  }
};

TEST(GameSystemLogFilter, ErrorsAreNeverHiddenByALowerFilter) {
  struct Case {
    LogLevel line, filter;
    bool written;
  };
  const Case cases[] = {
      {LogLevel::Error, LogLevel::Warning, true},   {LogLevel::Warning, LogLevel::Warning, true},
      {LogLevel::Debug, LogLevel::Warning, false},  {LogLevel::Error, LogLevel::Debug, true},
      {LogLevel::Debug, LogLevel::Debug, true},     {LogLevel::Verbose, LogLevel::Debug, false},
      {LogLevel::Verbose, LogLevel::Verbose, true}, {LogLevel::Error, LogLevel::None, false},
      {LogLevel::None, LogLevel::Verbose, false},   {LogLevel::Warning, LogLevel::Error, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameSystem::Passes(c.line, c.filter), c.written) << ToText(c.line) << " through " << ToText(c.filter);
  }
}

TEST_F(GameSystemTest, LinesBeforeTheCoreObjectAreWrittenAndAfterwardsFiltered) {
  GameSystem::Log("early debug line", LogLevel::Debug);
  EXPECT_TRUE(host->log().Contains("early debug line"));
  StartCore(1, LogLevel::Warning);
  GameSystem::Log("late debug line", LogLevel::Debug);
  GameSystem::Log("late error line", LogLevel::Error);
  EXPECT_FALSE(host->log().Contains("late debug line"));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "late error line"));
}

TEST_F(GameSystemTest, LogLevelSettingChangesTheFilter) {
  auto* core = StartCore(1, LogLevel::Warning);
  EXPECT_EQ(SettingManager::GetInt(SettingManager::SettingName::LogLevel), static_cast<int>(LogLevel::Warning));
  SettingManager::SetInt(SettingManager::SettingName::LogLevel, static_cast<int>(LogLevel::Verbose));
  SettingManager::SaveSettings({SettingManager::SettingName::LogLevel});
  EXPECT_EQ(core->logLevel, LogLevel::Verbose);
}

TEST_F(GameSystemTest, VersionBookkeepingAcrossUpdates) {
  StartCore(110);
  EXPECT_EQ(GameSystem::lastVersion, 0);  // fresh install
  EXPECT_FALSE(GameSystem::Instance->IsOldUserUpdateNewVersion());
  EXPECT_EQ(GameSystem::SessionCount, 1);
  Relaunch();
  StartCore(120);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("last_version", -1), 110);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("current_version", -1), 120);
  EXPECT_EQ(GameSystem::lastVersion, 110);
  EXPECT_TRUE(GameSystem::Instance->IsOldUserUpdateNewVersion());
  EXPECT_EQ(GameSystem::SessionCount, 2);
  engine::PlayerPrefs::Save();
  Relaunch();
  StartCore(120);
  EXPECT_EQ(GameSystem::lastVersion, 110);
  EXPECT_EQ(GameSystem::SessionCount, 3);
}

TEST(GameSystemScreenFit, FactorsForTheReferenceScreen) {
  platform::HeadlessHost host;  // the game's state lives in an engine
  struct Case {
    float w, h, canvas, ratio;
  };
  const Case cases[] = {{1080, 2340, 0.8205f, 1.0f}, {1536, 2048, 0.7031f, 1.3333f}, {1080, 1920, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    GameSystem::ComputeScreenFit(c.w, c.h);
    EXPECT_NEAR(GameSystem::canvasScale, c.canvas, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(GameSystem::ratioScale, c.ratio, 1e-4) << c.w << "x" << c.h;
  }
}

TEST_F(GameSystemTest, SceneLoadTakesTheLoadingTimeAndActivatesBeforeCompletion) {
  engine::SceneManager::Register("Main", [](engine::Scene&) { engine::GameObject::Create("main marker"); });
  StartCore(1);
  std::vector<float> progress;
  bool activeAtCompletion = false;
  double started = engine::Time::time();
  double finishedAt = -1;
  GameSystem::LoadSceneAsync(
      SceneName::Loading, [&](float p) { progress.push_back(p); },
      [&](std::function<void()> action) {
        activeAtCompletion = engine::GameObject::Find("main marker") != nullptr;
        finishedAt = engine::Time::time();
        action();
      });
  ASSERT_TRUE(host->StepUntil([&] { return finishedAt >= 0; }, 600));
  EXPECT_TRUE(activeAtCompletion);
  EXPECT_GE(finishedAt - started, GameSystem::LOADING_TIME);
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.front(), 0.0f);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(host->engine().scenes().activeSceneName(), "Main");
}

TEST_F(GameSystemTest, SceneLoadStallsWhileTheGameIsFrozen) {
  StartCore(1);
  bool done = false;
  engine::Time::SetTimeScale(0);
  GameSystem::LoadSceneAsync(SceneName::Main, nullptr, [&](std::function<void()>) { done = true; });
  host->StepSeconds(5);
  EXPECT_FALSE(done);
  engine::Time::SetTimeScale(1);
  host->StepSeconds(3);
  EXPECT_TRUE(done);
}

TEST_F(GameSystemTest, SecondCoreObjectDestroysItself) {
  auto* first = StartCore(1);
  auto* second = engine::GameObject::Create("Copy")->AddComponent<GameSystem>();
  engine::Ref<GameSystem> secondRef(second);
  host->Step();
  EXPECT_EQ(GameSystem::Instance.Get(), first);
  EXPECT_FALSE(secondRef);
}

TEST_F(GameSystemTest, CameraAspectKeepsTheNineBySixteenWidth) {
  struct Case {
    int w, h;
    float overAspect;
  };
  const Case cases[] = {{1080, 1440, 1.7778f}, {1080, 2340, 2.1667f}, {1080, 1920, 1.7778f}};
  for (const auto& c : cases) {
    host->SetScreenSize(c.w, c.h);
    auto* go = engine::GameObject::Create("Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* fit = go->AddComponent<CameraAspect>();
    EXPECT_NEAR(fit->GetOverAppect(), c.overAspect, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(camera->orthographicSize, c.overAspect * 5.0f, 1e-3);
    engine::GameObject::DestroyImmediate(go);
  }
}

class Holder : public SingletonMono<Holder> {};
class Overlay : public Singleton<Overlay> {};

TEST_F(GameSystemTest, SingletonBases) {
  Holder* made = Holder::instance.Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "[@Holder]");
  EXPECT_EQ(Holder::instance.Get(), made);
  auto* first = engine::GameObject::Create("a")->AddComponent<Overlay>();
  auto* later = engine::GameObject::Create("b")->AddComponent<Overlay>();
  engine::Ref<Overlay> laterRef(later);
  host->Step();
  EXPECT_EQ(Overlay::instance.Get(), first);
  EXPECT_TRUE(laterRef);  // a later copy stays, unregistered
}

}  // namespace
