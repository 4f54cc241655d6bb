#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"
#include "ui/ProgressBar.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The first scene's start-up: core services, the manager objects, the analytics check, the region
// check and the song catalogue, the main scene loaded with its activation held, a minimum splash
// time, then consent and an app-open advertisement, and last the main scene.
class SplashScene : public engine::Component {
 public:
  // A manager object the splash makes on its own frame; the build may fail, the start-up goes on.
  struct ManagerEntry {
    std::string name;
    std::function<void()> build;
  };

  // The analytics service's dependency check: exactly one of the two callbacks, on a later frame.
  using DependencyCheck = std::function<void(std::function<void()> ok, std::function<void(const std::string&)> fail)>;

  static constexpr float kMinimumSplashSeconds = 2.0f;
  static constexpr float kEventSplashSeconds = 3.2f;
  // The app-open advertisement is waited for until this long after the sequence began.
  static constexpr float kAppOpenAdWaitSeconds = 5.0f;

 private:
  struct State {
    engine::Ref<SplashScene> Instance;
    engine::Event<float> OnProgressUpdate;
    engine::Event<std::string> OnStatusUpdate;
    // Unset: the desktop has no analytics dependencies to resolve, so the check passes.
    DependencyCheck checkAnalyticsDependencies;
    // Runs when the splash starts, before it reads its lists (tools and tests change them here).
    std::function<void(SplashScene&)> beforeStart;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  static constexpr engine::Shared<&State::OnProgressUpdate> OnProgressUpdate{};
  static constexpr engine::Shared<&State::OnStatusUpdate> OnStatusUpdate{};
  static constexpr engine::Shared<&State::checkAnalyticsDependencies> checkAnalyticsDependencies{};
  static constexpr engine::Shared<&State::beforeStart> beforeStart{};

  std::vector<ManagerEntry> essentialManagerRefs;
  std::vector<ManagerEntry> gameManagerResourcePaths;
  // Built-in resource paths of skeleton files read ahead.
  std::vector<std::string> _preloadSkeletonDataAssets;
  // Real seconds since the sequence began before the main scene may show.
  float delayMainSceneSeconds = kMinimumSplashSeconds;
  // The longest wait for the analytics check before the start-up goes on without it.
  float firebaseWaitingTimeout = 2.0f;
  engine::Ref<engine::GameObject> backgroundDefault;
  engine::Ref<engine::GameObject> backgroundEvent;
  std::string mainScene = "Main";
  // The last step of the sequence; the pop-up manager's load is part of the skeleton step.
  std::function<void()> buildPopupManager;

  static void SetProgress(float progress) { OnProgressUpdate.Invoke(progress); }
  static void SetStatus(const std::string& status) { OnStatusUpdate.Invoke(status); }
  // Shows an event splash image made by the template under the splash; only the first one counts.
  void SetSplashBackground(const std::function<engine::GameObject*(engine::GameObject* parent)>& make);

  float currentProgress() const { return currentProgress_; }
  float targetProgress() const { return targetProgress_; }
  float loadingRate() const { return loadingRate_; }
  double startLoadingTime() const { return startLoadingTime_; }
  bool essentialsLoaded() const { return isEssentialsLoaded_; }
  bool managersLoaded() const { return isManagersLoaded_; }
  bool skeletonLoaded() const { return hasSkeletonLoaded_; }
  bool gameStarted() const { return gameStarted_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine ResourceRoutine();
  engine::Routine LoadEntries(const std::vector<ManagerEntry>* entries, bool logLoaded, bool* done);
  engine::Routine LoadSkeletons();
  void StartAnalyticsStep();
  void CheckShowOpenAd();
  void StartGame();
  void AddProgress();

  engine::AsyncOperationPtr loadingGameplay_;
  float currentProgress_ = 0.0f;
  float targetProgress_ = 0.0f;
  float loadingRate_ = 1.0f;
  double startLoadingTime_ = 0.0;
  bool isEssentialsLoaded_ = false;
  bool isManagersLoaded_ = false;
  bool hasSkeletonLoaded_ = false;
  bool gameStarted_ = false;
};

// The splash's bar and status line, following the splash's events while enabled.
class SplashProgressBar : public ProgressBar {
 public:
  engine::Ref<engine::Text> statusText;

  void OnEnable() override;
  void OnDisable() override;
  void SetStatus(const std::string& status);

 private:
  engine::EventHandle progressHandle_ = 0;
  engine::EventHandle statusHandle_ = 0;
};
