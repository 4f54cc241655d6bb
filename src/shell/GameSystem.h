#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/system/Calendar.h"
#include "shell/BuildConfig.h"
#include "shell/LogLevel.h"

// Scenes the game loads; Loading and Main both load "Main".
enum class SceneName { Loading = 0, Main = 1, Building = 2, AnimationTesting = 3 };

std::string ToText(SceneName scene);

// The core object kept for the whole process: the game's log filter, start-up check points,
// version and launch bookkeeping, screen-fit factors and scene loading.
class GameSystem : public engine::Component {
 private:
  struct State {
    engine::Ref<GameSystem> Instance;
    float canvasScale = 1.0f;
    float ratioScale = 1.0f;
    int lastVersion = 0;
    int currentVersion = 0;
    int SessionCount = 0;
    bool FirebaseAvailable = false;
    bool GameStarted = false;
    engine::Event<bool> onApplicationFocus;
    std::function<void()> testBannerKey;
    engine::Event<> OnDataCleared;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  // What the arrow keys do for testers (show the test banner); registered by the game's wiring.
  static constexpr engine::Shared<&State::testBannerKey> testBannerKey{};

  static constexpr float refWidth = 1080.0f;
  static constexpr float refHeight = 1920.0f;
  // A scene load through LoadSceneAsync never takes less than this much game time.
  static constexpr float LOADING_TIME = 2.5f;
  static inline const std::string CURRENT_VERSION = "current_version";
  static inline const std::string LAST_VERSION = "last_version";
  static inline const std::string SESSION_COUNT = "session_count";

  static constexpr engine::Shared<&State::canvasScale> canvasScale{};
  static constexpr engine::Shared<&State::ratioScale> ratioScale{};
  static constexpr engine::Shared<&State::lastVersion> lastVersion{};
  static constexpr engine::Shared<&State::currentVersion> currentVersion{};
  static constexpr engine::Shared<&State::SessionCount> SessionCount{};
  static constexpr engine::Shared<&State::FirebaseAvailable> FirebaseAvailable{};
  static constexpr engine::Shared<&State::GameStarted> GameStarted{};
  static constexpr engine::Shared<&State::onApplicationFocus> onApplicationFocus{};
  // Raised after a tester reset rewrote the stored preferences; holders of stored values reload.
  static constexpr engine::Shared<&State::OnDataCleared> OnDataCleared{};

  // Set in the scene before the object starts.
  LogLevel logLevel = LogLevel::Warning;
  BuildConfig buildConfig;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  // The one log entry of the game, filtered by the core object's level.
  static void Log(const std::string& message, LogLevel level);
  // Whether Log writes a line of this level now; hot paths skip building lines it would drop.
  static bool WouldLog(LogLevel level);
  static void LogCheckpoint(const std::string& message);
  // Whether a line of this level passes the filter.
  static bool Passes(LogLevel line, LogLevel filter);

  using Progress = std::function<void(float)>;
  using Completion = std::function<void(std::function<void()>)>;
  // Loads the scene with held activation over at least LOADING_TIME of game time, reporting
  // progress, and activates it before calling the completion.
  static void LoadSceneAsync(SceneName scene, Progress onProgress = nullptr, Completion onComplete = nullptr);

  bool IsOldUserUpdateNewVersion() const { return lastVersion > 0 && lastVersion < currentVersion; }
  int GetCurrentVersion() const { return buildConfig.buildVersion; }
  static void SetLastVersion(int version);
  static void SetCurrentVersion(int version);
  static bool IsRunningOnIOS() { return false; }
  static bool IsRunningOnAndroid() { return false; }
  static bool IsEditor() { return false; }
  // The Android API level; 0 on every other platform, which has none.
  static int GetAndroidVersion();
  // The local date and time, from the engine's calendar clock (tests set it).
  static engine::DateTime TimeNow();
  // The latest moment the calendar can tell: 9999-12-31 23:59:59.999 local time.
  static engine::DateTime MaxSupportedDateTime();
  static void TraceObjectPath(const engine::GameObject* object);

  // Computes both screen-fit factors for a screen size.
  static void ComputeScreenFit(float width, float height);

  // Tester resets. Each deletes every stored preference first: callers confirm with the player.
  // ClearData then writes the tester profile of PassAllTutorials; ClearDataAndCheat a smaller one
  // (the theme tutorial stays unpassed, lane offset and start delay untouched).
  static void ClearData();
  static void PassAllTutorials();
  static void ClearDataAndCheat();
  static void FreePlayAndDebug();
  // Brings the persistent counter of a song event (its member name, e.g. "song_fail") to a count.
  static void SetSongEventCount(std::string_view songEvent, int count);
  template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
  static void SetSongEventCount(E songEvent, int count) {
    SetSongEventCount(std::string_view(ToText(songEvent)), count);
  }

 private:
  void ReloadLogLevel();
  engine::EventHandle settingsHandle_ = 0;
};
