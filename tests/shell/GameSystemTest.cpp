/*
 * Exercises the shell's core object, its screen, time and version helpers, and the singleton bases
 * against a headless engine that the tests step by hand. Most cases use a fixture that adds the
 * core component, fills in its build number and log level, and steps the host so that start-up
 * finds those values. Results are read back through static members, the captured log, stored
 * preferences and the active scene. A relaunch in the middle of a test plays the part of a new
 * start on the same device, so bookkeeping from before it must be found again afterwards.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Calendar.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/BuildConfig.h"
#include "shell/CameraAspect.h"
#include "shell/Constants.h"
#include "shell/GameSystem.h"
#include "shell/Holders.h"
#include "shell/SettingManager.h"
#include "shell/SingletonMono.h"
#include "support/GameTest.h"

namespace {

class GameSystemTest : public testsupport::GameTest {
 protected:
  // The build number and the level go in between adding the component and the first step; set
  // after the step they would come too late for start-up, which copies the level into the settings
  // and records the version.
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
  // A line passes when it is at least as severe as the filter. None breaks the scale at both ends:
  // as a filter it hides even errors, and as the level of a line it is not written even through
  // Verbose.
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
  // No core object exists yet, so there is no filter to ask and the line is written. The same
  // level is dropped a few lines below, once the filter stands at Warning.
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
  // Start-up has carried the component's level into the settings, so both agree before the change.
  EXPECT_EQ(SettingManager::GetInt(SettingManager::SettingName::LogLevel), static_cast<int>(LogLevel::Warning));
  SettingManager::SetInt(SettingManager::SettingName::LogLevel, static_cast<int>(LogLevel::Verbose));
  // The save names the changed setting, and the component is looked at only after it. The filter
  // is thus changed through the settings and not by writing the field.
  SettingManager::SaveSettings({SettingManager::SettingName::LogLevel});
  EXPECT_EQ(core->logLevel, LogLevel::Verbose);
}

TEST_F(GameSystemTest, VersionBookkeepingAcrossUpdates) {
  StartCore(110);
  EXPECT_EQ(GameSystem::lastVersion, 0);  // fresh install
  // A last version of 0 means there was no earlier build, so a first launch does not count as an
  // update.
  EXPECT_FALSE(GameSystem::Instance->IsOldUserUpdateNewVersion());
  EXPECT_EQ(GameSystem::SessionCount, 1);
  Relaunch();
  StartCore(120);
  // The fallback of -1 keeps a missing key apart from a stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("last_version", -1), 110);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("current_version", -1), 120);
  EXPECT_EQ(GameSystem::lastVersion, 110);
  EXPECT_TRUE(GameSystem::Instance->IsOldUserUpdateNewVersion());
  EXPECT_EQ(GameSystem::SessionCount, 2);
  engine::PlayerPrefs::Save();
  Relaunch();
  StartCore(120);
  // The last version names the build before the latest update, not the build of the previous
  // session: that session ran 120, yet 110 stays. The session count rises on each launch
  // regardless.
  EXPECT_EQ(GameSystem::lastVersion, 110);
  EXPECT_EQ(GameSystem::SessionCount, 3);
}

TEST(GameSystemScreenFit, FactorsForTheReferenceScreen) {
  platform::HeadlessHost host;  // the game's state lives in an engine
  struct Case {
    float w, h, canvas, ratio;
  };
  // The numbers agree with a 1080x1920 reference. For 1080x2340 the canvas factor is 1920/2340 =
  // 0.8205, and for 1536x2048 it is 1080/1536 = 0.7031, the smaller of the two side ratios. The
  // ratio factor is 0.75/0.5625 = 1.3333 on the wide screen and stays at 1 on the tall one, where
  // the quotient would be below 1.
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
  // A negative value marks a load that is still running; the wait below ends when the callback
  // stores a real time.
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
  // Equal neighbours are allowed here: progress may stand still between frames but must not go
  // back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(host->engine().scenes().activeSceneName(), "Main");
}

TEST_F(GameSystemTest, SceneLoadStallsWhileTheGameIsFrozen) {
  StartCore(1);
  bool done = false;
  engine::Time::SetTimeScale(0);
  GameSystem::LoadSceneAsync(SceneName::Main, nullptr, [&](std::function<void()>) { done = true; });
  // Five seconds is more than the three that suffice after the thaw, so the load is held up by the
  // time scale of zero and not by a short wait.
  host->StepSeconds(5);
  EXPECT_FALSE(done);
  engine::Time::SetTimeScale(1);
  host->StepSeconds(3);
  EXPECT_TRUE(done);
}

TEST_F(GameSystemTest, SecondCoreObjectDestroysItself) {
  auto* first = StartCore(1);
  auto* second = engine::GameObject::Create("Copy")->AddComponent<GameSystem>();
  // The handle is taken before the step that destroys the copy. It turns false when its object
  // goes, whereas the raw pointer would dangle.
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
  // The expected value is height over width, but at least 16/9. 1440/1080 = 1.3333 is raised to
  // 1.7778, while 2340/1080 = 2.1667 is kept and gives a camera size of 10.833.
  const Case cases[] = {{1080, 1440, 1.7778f}, {1080, 2340, 2.1667f}, {1080, 1920, 1.7778f}};
  for (const auto& c : cases) {
    host->SetScreenSize(c.w, c.h);
    auto* go = engine::GameObject::Create("Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* fit = go->AddComponent<CameraAspect>();
    EXPECT_NEAR(fit->GetOverAppect(), c.overAspect, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(camera->orthographicSize, c.overAspect * 5.0f, 1e-3);
    // The camera goes at once, without waiting for a step, so the next screen size starts with no
    // camera left from this one.
    engine::GameObject::DestroyImmediate(go);
  }
}

class Holder : public SingletonMono<Holder> {};
class Overlay : public Singleton<Overlay> {};

TEST_F(GameSystemTest, SingletonBases) {
  // Nobody has added a Holder: reading the instance creates its object, and the second read must
  // return the same one.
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

TEST_F(GameSystemTest, TimeNowFollowsTheCalendarClock) {
  auto& clock = engine::Calendar::clock();
  clock.SetUtcOffsetMinutes(420);
  // With an offset of 420 minutes, 16:59 UTC reads as 23:59 on the same day, one minute before the
  // date changes.
  clock.StartNowAt(engine::CalendarClock::FromUtc({.year = 2024, .month = 2, .day = 28, .hour = 16, .minute = 59}));
  engine::DateTime now = GameSystem::TimeNow();
  EXPECT_EQ(now.Format("yyyy-MM-dd HH:mm"), "2024-02-28 23:59");
  EXPECT_EQ(now.utcOffsetMinutes, 420);
  // The clock runs on real time, so a suspended app wakes up on the next day.
  host->AdvanceRealTime(120);
  host->Step();
  now = GameSystem::TimeNow();
  // Two minutes after 23:59 is 00:01, and 2024 is a leap year, so the next day is 29 February and
  // not 1 March.
  EXPECT_EQ(now.Format(Constants::DateFormat), "2024-02-29");
  EXPECT_EQ(now.hour, 0);
}

TEST_F(GameSystemTest, MaxSupportedDateTimeIsTheLastMomentOfYear9999InEveryZone) {
  auto& clock = engine::Calendar::clock();
  clock.SetFixedNow(engine::CalendarClock::FromUtc({.year = 2030, .month = 6, .day = 1}));
  // The offsets run from ten hours behind UTC to fourteen ahead, with one that is not a whole
  // hour. The wall clock must read the same in each, so the instant behind it shifts with the
  // zone.
  for (int offset : {-600, 0, 330, 840}) {
    clock.SetUtcOffsetMinutes(offset);
    engine::DateTime last = GameSystem::MaxSupportedDateTime();
    EXPECT_EQ(last.Format("yyyy-MM-dd HH:mm:ss.fff"), "9999-12-31 23:59:59.999") << offset;
    EXPECT_EQ(last.dayOfWeek, 5) << offset;  // a Friday
    // 9999 is not a leap year, so its last day is number 365.
    EXPECT_EQ(last.dayOfYear, 365) << offset;
    EXPECT_GT(last.unixMs, GameSystem::TimeNow().unixMs) << offset;
  }
  // The local zone depends on the machine that runs the test, so only the date is compared.
  clock.UseLocalZone();
  EXPECT_EQ(GameSystem::MaxSupportedDateTime().Format(Constants::DateFormat), "9999-12-31");
}

TEST_F(GameSystemTest, BuildInformationComesFromTheBuild) {
  auto* core = StartCore(1);
  const std::string date = BuildConfig::BuiltOn();
  EXPECT_EQ(core->buildConfig.buildDate, date);
  EXPECT_EQ(GameSystem::Instance->GetCurrentVersion(), 1);
  // The build always stamps a date; it must read as one.
  ASSERT_EQ(date.size(), 10u) << date;
  // With the length settled at ten, dashes at 4 and 7 leave the year at 0, the month at 5 and the
  // day at 8, which are the offsets cut out below.
  for (size_t i : {4u, 7u}) EXPECT_EQ(date[i], '-') << date;
  int month = std::stoi(date.substr(5, 2));
  int day = std::stoi(date.substr(8, 2));
  EXPECT_GE(std::stoi(date.substr(0, 4)), 2024) << date;
  EXPECT_TRUE(month >= 1 && month <= 12) << date;
  EXPECT_TRUE(day >= 1 && day <= 31) << date;
  EXPECT_EQ(GameSystem::GetAndroidVersion(), 0);  // not an Android device
  EXPECT_FALSE(GameSystem::IsRunningOnAndroid());
}

// The first instance of each holder registers and survives scene loads; a later copy is gone.
template <class T>
void ExpectKeptSingleton(platform::HeadlessHost& host) {
  auto* first = engine::GameObject::Create("first")->AddComponent<T>();
  engine::Ref<T> later(engine::GameObject::Create("later")->AddComponent<T>());
  host.Step();
  EXPECT_EQ(T::instance.Get(), first);
  EXPECT_FALSE(later);
  // The caller must have registered this scene. A failed assertion here leaves only the helper,
  // and the test goes on with the next holder type.
  ASSERT_TRUE(host.LoadScene("Other"));
  EXPECT_EQ(T::instance.Get(), first);
  // Destruction takes effect by the next step, and the slot must then be empty, so that a new
  // instance can register later.
  engine::GameObject::Destroy(first->gameObject());
  host.Step();
  EXPECT_EQ(T::instance.Get(), nullptr);
}

TEST_F(GameSystemTest, HoldersKeepTheFirstInstanceAcrossSceneLoads) {
  // The scene builds nothing, so whatever is found after loading it was carried over.
  engine::SceneManager::Register("Other", [](engine::Scene&) {});
  ExpectKeptSingleton<EventManager>(*host);
  ExpectKeptSingleton<ScreenManager>(*host);
  ExpectKeptSingleton<PlayerSetting>(*host);

  auto* setting = engine::GameObject::Create("setting")->AddComponent<PlayerSetting>();
  EXPECT_FLOAT_EQ(setting->currentSensitivity, 400.0f);
  EXPECT_FLOAT_EQ(PlayerSetting::minSensitivity, 200.0f);
  EXPECT_FLOAT_EQ(PlayerSetting::maxSensitivity, 600.0f);

  // Music players are only kept: every copy survives.
  engine::Ref<MusicPlayer> a(engine::GameObject::Create("music a")->AddComponent<MusicPlayer>());
  engine::Ref<MusicPlayer> b(engine::GameObject::Create("music b")->AddComponent<MusicPlayer>());
  // This unkept object is the control: its loss shows that the load really clears the scene, so
  // the survival of the two players means something.
  engine::Ref<engine::GameObject> plain(engine::GameObject::Create("scene object"));
  ASSERT_TRUE(host->LoadScene("Other"));
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_FALSE(plain);
}

}  // namespace
