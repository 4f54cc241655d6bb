/*
 * Runs the game's core object: it filters log lines, keeps version and launch counts in the stored
 * preferences, works out the screen-fit factors, loads scenes and resets data for testers. Awake
 * claims the shared instance, and Start does its bookkeeping only on the copy that holds it. The
 * static methods reach the core through that instance; logging and scene loading still work when
 * there is none. The two clearing resets write preferences directly and then raise an event so
 * that holders of old values can reload.
 */
#include "shell/GameSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/SettingManager.h"

// A value outside the enum comes out as its number, so a bad cast can still be recognised in a
// log.
std::string ToText(SceneName scene) {
  switch (scene) {
    case SceneName::Loading: return "Loading";
    case SceneName::Main: return "Main";
    case SceneName::Building: return "Building";
    case SceneName::AnimationTesting: return "AnimationTesting";
  }
  return std::to_string(static_cast<int>(scene));
}

namespace {

// The engine's scene names are separate from ToText: AnimationTesting has a space in it here. A
// value outside the enum falls back to "Main".
std::string EngineSceneName(SceneName scene) {
  switch (scene) {
    case SceneName::Building: return "Building";
    case SceneName::AnimationTesting: return "Animation Testing";
    case SceneName::Loading:
    case SceneName::Main: return "Main";
  }
  return "Main";
}

// The callbacks are taken by value because they must live in the coroutine's frame after the
// caller has returned; report refers to that copy. Either callback may be empty.
engine::Routine LoadSceneRoutine(SceneName scene, GameSystem::Progress onProgress, GameSystem::Completion onComplete) {
  auto report = [&onProgress](float p) {
    if (onProgress) onProgress(p);
  };
  auto op = engine::Engine::Current().scenes().LoadSceneAsync(EngineSceneName(scene));
  // Activation is held back so that a load which finishes early does not switch scenes before the
  // minimum time has run.
  op->allowSceneActivation = false;
  report(0.0f);
  const float duration = GameSystem::LOADING_TIME;
  float t = 0.0f;
  while (t < duration) {
    // With LOADING_TIME at 2.5 this stretch lasts until 2.25 s and fills the bar to 0.9: at t =
    // 1.125 the report is 1.125 / 2.25 * 0.9 = 0.45.
    if (t <= duration - GameSystem::LOADING_TIME / 10.0f) {
      report(std::clamp(t / (0.9f * GameSystem::LOADING_TIME), 0.0f, 1.0f) * 0.9f);
    } else if (op->progress() > 0.9f && t >= 0.9f * GameSystem::LOADING_TIME) {
      report(0.9f + 0.09f * std::min(t / GameSystem::LOADING_TIME / 10.0f, 1.0f));
    }
    t += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (op->progress() < 1.0f) co_await engine::NextFrame();
  report(1.0f);
  // Both branches release the activation and then yield a frame before the completion runs. An
  // operation that is not done yet gets one extra frame first.
  if (op->isDone()) {
    op->allowSceneActivation = true;
    co_await engine::NextFrame();
  } else {
    co_await engine::NextFrame();
    op->allowSceneActivation = true;
    co_await engine::NextFrame();
  }
  if (onComplete) onComplete([] {});
}

}  // namespace

bool GameSystem::Passes(LogLevel line, LogLevel filter) {
  // The filter is a threshold: each level lets its own lines and the more severe ones through,
  // so an error is never hidden by a warning or debug filter.
  auto rank = [](LogLevel l) {
    // Verbose has the highest enum number but the lowest severity, so the raw numbers cannot be
    // compared. With a Warning filter (rank 2) an Error line (3) passes and a Debug line (1) is
    // dropped.
    switch (l) {
      case LogLevel::Verbose: return 0;
      case LogLevel::Debug: return 1;
      case LogLevel::Warning: return 2;
      case LogLevel::Error: return 3;
      case LogLevel::None: return 4;
    }
    return 4;
  };
  // None ranks 4, so without this test a None line would pass the filter like a very severe one.
  if (line == LogLevel::None || filter == LogLevel::None) return false;
  return rank(line) >= rank(filter);
}

// Has to mirror the tests in Log: without a core object, or with a level outside 0 to 4, Log
// writes the line unfiltered, so the answer is true.
bool GameSystem::WouldLog(LogLevel level) {
  GameSystem* core = Instance.Get();
  int value = static_cast<int>(level);
  return !core || value < 0 || value > 4 || Passes(level, core->logLevel);
}

void GameSystem::Log(const std::string& message, LogLevel level) {
  GameSystem* core = Instance.Get();
  int value = static_cast<int>(level);
  if (!core || value < 0 || value > 4) {
    engine::Log::Info(message);
    return;
  }
  if (!Passes(level, core->logLevel)) return;
  switch (level) {
    case LogLevel::Debug: engine::Log::Debug(message); break;
    case LogLevel::Warning: engine::Log::Warning(message); break;
    case LogLevel::Error: engine::Log::Error(message); break;
    case LogLevel::Verbose: engine::Log::Info(message); break;
    case LogLevel::None: break;
  }
}

// Writes straight to the engine log, so check points appear whatever the filter is set to.
void GameSystem::LogCheckpoint(const std::string& message) {
  double since = engine::Time::realtimeSinceStartup();
  if (FirebaseAvailable) {
    engine::Log::Info(engine::Format("Checkpoint:{0}:{1}", static_cast<float>(since), message));
  } else {
    engine::Log::Info(
        engine::Format("Checkpoint (Firebase not available):{0}:{1}", static_cast<float>(since), message));
  }
}

void GameSystem::Awake() {
  engine::ClaimSingleton(Instance, this, true, true);
}

void GameSystem::OnDestroy() {
  // A duplicate being destroyed must not clear the registration of the live core, hence the
  // comparison.
  if (Instance.Get() == this) Instance.Reset();
  SettingManager::OnSettingsChanged.Remove(settingsHandle_);
}

void GameSystem::ComputeScreenFit(float width, float height) {
  if (width <= 0 || height <= 0) return;
  // A 1080 x 2400 screen gives min(1, 0.8) = 0.8 and a ratio scale of 1, since 0.45 / 0.5625 is
  // below 1. A 1536 x 2048 screen gives about 0.703 and 0.75 / 0.5625 = 1.333. 0.5625 is refWidth
  // / refHeight.
  canvasScale = std::min(refWidth / width, refHeight / height);
  ratioScale = std::max(1.0f, (width / height) / 0.5625f);
}

void GameSystem::Start() {
  // A duplicate copy stops here; otherwise it would count the session a second time and subscribe
  // to the settings as well.
  if (Instance.Get() != this) return;
  settingsHandle_ =
      SettingManager::OnSettingsChanged.Add([this](const std::vector<SettingManager::SettingName>& names) {
        if (std::find(names.begin(), names.end(), SettingManager::SettingName::LogLevel) != names.end())
          ReloadLogLevel();
      });
  ComputeScreenFit(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  Log(engine::Format("Ratio Scale = {0}   Canvas Scale = {1}", ratioScale, canvasScale), LogLevel::Debug);
  LogCheckpoint("GameSystem.Initialize");

  int stored = engine::PlayerPrefs::GetInt(CURRENT_VERSION, 0);
  // Going from stored version 12 to build 15 records 12 as the last version. The next launch finds
  // 15 stored and reads that 12 back, so the player still counts as updated. A first launch stores
  // 0, which IsOldUserUpdateNewVersion excludes.
  if (stored < buildConfig.buildVersion) {
    lastVersion = stored;
    engine::PlayerPrefs::SetInt(LAST_VERSION, stored);
    engine::PlayerPrefs::SetInt(CURRENT_VERSION, buildConfig.buildVersion);
    engine::PlayerPrefs::Save();
  } else {
    lastVersion = engine::PlayerPrefs::GetInt(LAST_VERSION, 0);
  }
  currentVersion = buildConfig.buildVersion;

  // The level set in the scene becomes the setting's default first, so that the reload below has
  // it to fall back on.
  SettingManager::SetDefault(SettingManager::SettingName::LogLevel, static_cast<int>(logLevel));
  ReloadLogLevel();

  SessionCount = engine::PlayerPrefs::GetInt(SESSION_COUNT, 0) + 1;
  engine::PlayerPrefs::SetInt(SESSION_COUNT, SessionCount);
}

void GameSystem::ReloadLogLevel() {
  int value = SettingManager::GetInt(SettingManager::SettingName::LogLevel);
  // A stored number outside the enum must not reach the filter; Warning replaces it.
  logLevel = (value >= 0 && value <= 4) ? static_cast<LogLevel>(value) : LogLevel::Warning;
}

void GameSystem::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow) || engine::Input::GetKeyDown(engine::KeyCode::DownArrow)) {
    if (testBannerKey) testBannerKey();
  }
}

void GameSystem::OnApplicationFocus(bool focused) {
  onApplicationFocus.Invoke(focused);
}

void GameSystem::LoadSceneAsync(SceneName scene, Progress onProgress, Completion onComplete) {
  auto routine = LoadSceneRoutine(scene, std::move(onProgress), std::move(onComplete));
  // The core object outlives scene loads, so it can host a routine that replaces the scene.
  // Without a core the routine runs globally.
  if (GameSystem* core = Instance.Get()) {
    engine::StartRoutine(core, std::move(routine));
  } else {
    engine::StartGlobalRoutine(std::move(routine));
  }
}

void GameSystem::SetLastVersion(int version) {
  engine::PlayerPrefs::SetInt(LAST_VERSION, version);
}
void GameSystem::SetCurrentVersion(int version) {
  engine::PlayerPrefs::SetInt(CURRENT_VERSION, version);
}

int GameSystem::GetAndroidVersion() {
  return 0;
}

engine::DateTime GameSystem::TimeNow() {
  return engine::Calendar::Now();
}

engine::DateTime GameSystem::MaxSupportedDateTime() {
  engine::DateTime last;
  last.year = 9999;
  last.month = 12;
  last.day = 31;
  last.hour = 23;
  last.minute = 59;
  last.second = 59;
  last.millisecond = 999;
  // Through the instant and back, so the weekday, day of year and offset are filled in too.
  const engine::CalendarClock& clock = engine::Calendar::clock();
  return clock.ToLocal(clock.FromLocal(last));
}

void GameSystem::TraceObjectPath(const engine::GameObject* object) {
  std::vector<std::string> names;
  // Names are gathered from the object up to its root and then joined in reverse, giving
  // "Root/Panel/Button". A null object logs an empty path.
  for (const engine::GameObject* g = object; g; g = g->parent()) names.push_back(g->name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  engine::Log::Warning("Object Path:" + path);
}

namespace {
// The song-event counters' stored key; the analytics counters read the same key.
constexpr const char* kEventCountPrefix = "eventCount.";

// Writes the preference itself under the setting's key. The argument's type picks the overload and
// with it the stored type, so a float setting needs a float literal such as 0.0f.
void StoreSetting(SettingManager::SettingName name, int value) {
  engine::PlayerPrefs::SetInt(SettingManager::Key(name), value);
}

void StoreSetting(SettingManager::SettingName name, float value) {
  engine::PlayerPrefs::SetFloat(SettingManager::Key(name), value);
}

// Brings a song event's counter to count: upwards a step at a time, as play counts; downwards at
// once. Gives the new counter.
int StoreSongEventCount(std::string_view songEvent, int count) {
  const std::string key = std::string(kEventCountPrefix) + std::string(songEvent);
  int counter = engine::PlayerPrefs::GetInt(key, 0);
  if (count > counter) {
    while (counter < count) engine::PlayerPrefs::SetInt(key, ++counter);
  } else {
    counter = count;
    engine::PlayerPrefs::SetInt(key, counter);
  }
  return counter;
}

// The part of the tester profile both resets share.
void StoreTesterProfile(bool themeTutorial) {
  for (const char* key : {"TutorialPassed", "Tutorial_Songs", "Tutorial_Skins", "Tutorial_Building", "Survey passed"}) {
    engine::PlayerPrefs::SetInt(key, 1);
  }
  if (themeTutorial) engine::PlayerPrefs::SetInt("Tutorial_Theme", 1);
  engine::PlayerPrefs::SetInt("total_star", 6);
  engine::PlayerPrefs::SetInt("currency.Coin", 50000);
  StoreSetting(SettingManager::SettingName::AdminMode, 1);
  StoreSetting(SettingManager::SettingName::LogLevel, static_cast<int>(LogLevel::Verbose));
}
}  // namespace

void GameSystem::ClearData() {
  engine::PlayerPrefs::DeleteAll();
  // The profile has to be written after the wipe, and the event comes last so that listeners
  // reload the new values.
  PassAllTutorials();
  OnDataCleared.Invoke();
}

// Wipes nothing itself and raises no event; called alone, it overwrites these entries and leaves
// other preferences as they are.
void GameSystem::PassAllTutorials() {
  StoreTesterProfile(true);
  SetSongEventCount("song_fail", 2);
  SetSongEventCount("song_result", 2);
  FreePlayAndDebug();
  engine::PlayerPrefs::Save();
}

void GameSystem::FreePlayAndDebug() {
  StoreSetting(SettingManager::SettingName::LaneOffset, 1.7f);
  StoreSetting(SettingManager::SettingName::AdminMode, 1);
  StoreSetting(SettingManager::SettingName::LogLevel, static_cast<int>(LogLevel::Verbose));
  StoreSetting(SettingManager::SettingName::StartDelay, 0.0f);
}

void GameSystem::ClearDataAndCheat() {
  engine::PlayerPrefs::DeleteAll();
  StoreTesterProfile(false);
  // Counted up from the wipe's 0, without the tester log line.
  for (const char* songEvent : {"song_fail", "song_result"}) StoreSongEventCount(songEvent, 2);
  engine::PlayerPrefs::Save();
  OnDataCleared.Invoke();
}

void GameSystem::SetSongEventCount(std::string_view songEvent, int count) {
  const int counter = StoreSongEventCount(songEvent, count);
  // Logged as an error so that the line gets through each filter level except None.
  Log(engine::Format("{0} = {1}", std::string(songEvent), counter), LogLevel::Error);
}
