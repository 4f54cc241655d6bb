/*
 * Boots the game behind the loading picture and then lets the main scene in. Start sets up basic
 * services and launches routines that run side by side: two build managers, one parses skeletons,
 * and ResourceRoutine waits for the flags they raise. It then brings up the catalogues, loads the
 * main scene held back, and goes through consent and perhaps an opening advertisement to
 * StartGame, which releases the scene. Finished steps raise a target that Update eases towards,
 * while SplashProgressBar listens to the static progress and status events.
 */
#include "shell/startup/SplashScene.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/SkeletonData.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Waits.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/SeasonalEventManager.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseDependenciesHelper.h"
#include "shell/AppOpenAdController.h"
#include "shell/CMPWrapper.h"
#include "shell/GameSystem.h"
#include "shell/QvorlanNativeBinding.h"
#include "shell/RemoteConfig.h"
#include "shell/SecurityManager.h"
#include "shell/SettingManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "songs/AssetBundleLoader.h"
#include "songs/SongManager.h"
#include "ui/LoadingManager.h"

namespace {

double RealNow() {
  return engine::Time::realtimeSinceStartup();
}

// A held scene load stops at 0.9; compared as the engine compares floats for equality.
bool HeldLoadFinished(const engine::AsyncOperation& op) {
  const float p = op.progress();
  // The tolerance is relative with a tiny floor: near 0.9 it is about 0.0000009, so a value one
  // rounding step away still counts as finished.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(p), 0.9f), 8.0f * std::numeric_limits<float>::min());
  return op.isDone() || std::fabs(p - 0.9f) < tolerance || p > 0.9f;
}

}  // namespace

void SplashScene::Awake() {
  Instance = engine::Ref<SplashScene>(this);
  GameSystem::LogCheckpoint("Awake");
}

void SplashScene::OnDestroy() {
  // Another splash may have put itself in Instance since, so only the current holder clears it.
  if (Instance.Get() == this) Instance = engine::Ref<SplashScene>();
}

void SplashScene::Start() {
  // Runs first, so whatever it changes in the entry lists is included in the sizes counted below.
  if (const auto& configure = beforeStart.value()) configure(*this);
  GameSystem::LogCheckpoint("Start");
  AssetBundleLoader::Initialize();
  AssetBundleLoader::UpdateGameSplash();
  currentProgress_ = targetProgress_ = 0.0f;
  SetProgress(0.0f);
  const size_t items =
      essentialManagerRefs.size() + gameManagerResourcePaths.size() + _preloadSkeletonDataAssets.size() + 1;
  // With 4 essentials, 3 managers and 2 skeletons there are 10 items, each worth 0.1. The extra
  // item belongs to no list, so the loaders stop at 0.9 and ResourceRoutine fills the rest; it
  // also keeps the divisor above zero when the lists are empty.
  loadingRate_ = 1.0f / static_cast<float>(items);
  // The request is cleared as it is carried out, so the next launch does not reset the tutorial
  // again.
  if (SettingManager::GetBool(SettingManager::SettingName::ForcePlayTutorial)) {
    SettingManager::SetBool(SettingManager::SettingName::ForcePlayTutorial, false);
    SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, false);
  }
  RemoteConfig::AddDefaults();
  CurrencyManager::Initialize();
  ThemeManager::Initialize();
  LoadingManager::Initialize();
  AudioDeviceManager::Initialize();
  startLoadingTime_ = RealNow();
  engine::StartRoutine(this, ResourceRoutine());
  // The routine works through these pointers across frames, so the list must not be resized until
  // the flag is raised.
  engine::StartRoutine(this, LoadEntries(&essentialManagerRefs, false, &isEssentialsLoaded_));
  engine::StartRoutine(this, LoadSkeletons());
  engine::StartRoutine(this, LoadEntries(&gameManagerResourcePaths, true, &isManagersLoaded_));
  StartAnalyticsStep();
}

void SplashScene::Update() {
  // Each frame closes part of the gap, about 8% at 60 frames a second. The clamp makes a frame of
  // 0.2 seconds or longer land on the target instead of overshooting it.
  const float step = std::clamp(engine::Time::deltaTime() * 5.0f, 0.0f, 1.0f);
  currentProgress_ += (targetProgress_ - currentProgress_) * step;
  SetProgress(currentProgress_);
}

void SplashScene::AddProgress() {
  targetProgress_ = std::min(1.0f, targetProgress_ + loadingRate_);
}

// Each object is made on a frame of its own; one that fails is logged and the rest still come.
engine::Routine SplashScene::LoadEntries(const std::vector<ManagerEntry>* entries, bool logLoaded, bool* done) {
  for (const ManagerEntry& entry : *entries) {
    co_await engine::NextFrame();
    try {
      if (entry.build) entry.build();
      if (logLoaded) GameSystem::Log("Loaded " + entry.name, LogLevel::Debug);
    } catch (const std::exception& e) {
      GameSystem::Log("Failed to load " + entry.name + ": " + e.what(), LogLevel::Error);
    }
    // Counted for a failed entry too, so the bar moves on and the flag ResourceRoutine waits for
    // is still reached.
    AddProgress();
  }
  *done = true;
}

// Takes the paths one at a time. A skipped path leaves its share of the bar empty until
// ResourceRoutine sets the target to 1, but does not hold back the flag at the end.
engine::Routine SplashScene::LoadSkeletons() {
  for (const std::string& path : _preloadSkeletonDataAssets) {
    auto text = engine::Resources::LoadTextAsync(path);
    // The waits borrow the handles this frame holds: this compiler releases a handle captured in a
    // co_await's temporary twice.
    co_await engine::WaitUntil([raw = text.get()] { return raw->isDone(); });
    if (!text->text()) {
      GameSystem::Log("Failed to load async skeleton data with asset name: " + path, LogLevel::Debug);
      continue;
    }
    // Parsed on a worker; a resource that is no skeleton adds no progress.
    auto parse = engine::SkeletonData::ParseAsync(*text->text(), path);
    co_await engine::WaitUntil([raw = parse.get()] { return raw->isDone(); });
    if (!parse->data || parse->data->bones.empty()) {
      GameSystem::Log("Failed to load async skeleton data with asset name: " + path, LogLevel::Debug);
      continue;
    }
    AddProgress();
  }
  co_await engine::NextFrame();
  if (buildPopupManager) buildPopupManager();
  // Raised after the popup manager's hook has run, so ResourceRoutine cannot move on before it.
  hasSkeletonLoaded_ = true;
}

void SplashScene::StartAnalyticsStep() {
  GameSystem::LogCheckpoint("Waiting for Firebase");
  GameSystem::LogCheckpoint("Start CheckAndFixDependenciesAsync");
  // Captures nothing of the splash, so an answer that comes after the time limit can still start
  // analytics. The check on the flag makes a second answer do nothing.
  auto ok = [] {
    if (GameSystem::FirebaseAvailable) return;
    GameSystem::FirebaseAvailable = true;
    AnalyticsManager::Initialize();
    // The remote values are asked for whenever the platform attached a service; else defaults answer.
    if (engine::RemoteConfigService::HasBackend()) RemoteConfig::Initialize();
    AnalyticsManager::SetAdLocation(AdsLocation::loading);
    AnalyticsManager::SendFnEvent(FnEvent::fn_loading_start);
  };
  // Leaves FirebaseAvailable untouched, so after a failure ResourceRoutine moves on when its time
  // limit runs out.
  auto fail = [](const std::string& message) {
    engine::Log::Error(engine::Format("Could not resolve all Firebase dependencies, error: {0}", message));
  };
  const DependencyCheck& check = checkAnalyticsDependencies.value();
  try {
    if (check) {
      check(ok, fail);
    } else {
      FirebaseDependenciesHelper::CheckFirebaseDependencies(ok, fail);
    }
  } catch (const std::exception& e) {
    GameSystem::FirebaseAvailable = true;
    GameSystem::Log(std::string("Failed to load firebase. Error message: ") + e.what(), LogLevel::Error);
  }
}

engine::Routine SplashScene::ResourceRoutine() {
  // The loaders run together and their flags stay up, so waiting in this order takes no longer
  // than the slowest of them.
  co_await engine::WaitUntil([this] { return isEssentialsLoaded_; });
  co_await engine::WaitUntil([this] { return hasSkeletonLoaded_; });
  co_await engine::WaitUntil([this] { return isManagersLoaded_; });
  // An analytics check that never answers, or fails, must not keep the player in the splash.
  const double analyticsWaitFrom = RealNow();
  co_await engine::WaitUntil([this, analyticsWaitFrom] {
    return GameSystem::FirebaseAvailable || RealNow() - analyticsWaitFrom >= firebaseWaitingTimeout;
  });
  if (!GameSystem::FirebaseAvailable) {
    GameSystem::Log("The analytics service did not answer in time; starting without it", LogLevel::Warning);
  }

  if (SecurityManager* security = SecurityManager::Instance.Get()) {
    security->GetCountry();
    security->StartChecking();
  }
  QvorlanNativeBinding::PlaySoundInSilentMode();
  // The shop loads its catalogue over its first frames, side by side with the song catalogue.
  ShopManager::Create();
  SongManager::Initialize();
  co_await engine::WaitUntil([] { return SongManager::IsReady(); });
  co_await engine::WaitUntil([] { return ShopManager::IsInitialized(); });

  targetProgress_ = 1.0f;
  loadingGameplay_ = engine::Engine::Current().scenes().LoadSceneAsync(mainScene);
  // Holds the scene back until StartGame, so content updates, consent and the advertisement are
  // dealt with while the splash still shows.
  loadingGameplay_->allowSceneActivation = false;
  auto load = loadingGameplay_;
  AssetBundleLoader::LoadGameContents([] { SetStatus("Updating game contents"); },
                                      [](float p) {
                                        const int percent = static_cast<int>(std::floor(p * 100.0f));
                                        SetStatus(engine::Format("Updating game contents {0}%", percent));
                                      },
                                      [] {
                                        if (SeasonalEventManager* seasonal = SeasonalEventManager::Instance.Get())
                                          seasonal->Initialize();
                                      });
  co_await engine::WaitUntil([] { return AssetBundleLoader::GameContentUpdated.value(); });
  // A scene without a seasonal runner has nothing to wait for.
  co_await engine::WaitUntil(
      [] { return !SeasonalEventManager::Instance.Get() || SeasonalEventManager::IsInitialized.value(); });
  co_await engine::WaitUntil([raw = load.get()] { return HeldLoadFinished(*raw); });

  // A minimum stay counted from Start: with a delay of 6 seconds and 4 already spent, 2 more are
  // waited. The delay is read on each poll, so a background set meanwhile still changes it.
  co_await engine::WaitUntil([this] { return RealNow() - startLoadingTime_ >= delayMainSceneSeconds; });

  AppOpenAdController* openAd = AppOpenAdController::Instance.Get();
  const bool waitForAd = SettingManager::GetBool(SettingManager::SettingName::TutorialPassed) &&
                         AppOpenAdController::IsEnabled() && openAd;
  std::function<void()> next;
  if (waitForAd) {
    // No advertisement is asked for before consent is settled, so an unsettled consent has none to wait for.
    co_await engine::WaitUntil([this] {
      CMPWrapper* cmp = CMPWrapper::Instance.Get();
      const bool adCanCome = !cmp || cmp->ConsentCheckPassed();
      // Whichever comes first ends the wait. The limit also counts from Start, so a slow load can
      // leave nothing to wait for.
      return RealNow() - startLoadingTime_ >= kAppOpenAdWaitSeconds || AppOpenAdController::IsAdReady || !adCanCome;
    });
    // The consent step may call this after the splash is gone; the reference then gives null and
    // nothing happens.
    next = [self = engine::Ref<SplashScene>(this)] {
      if (SplashScene* s = self.Get()) s->CheckShowOpenAd();
    };
  } else {
    next = [self = engine::Ref<SplashScene>(this)] {
      if (SplashScene* s = self.Get()) s->StartGame();
    };
  }
  if (CMPWrapper* cmp = CMPWrapper::Instance.Get()) {
    cmp->TryLoadConsentForm(std::move(next));
  } else {
    next();
  }
}

void SplashScene::CheckShowOpenAd() {
  AppOpenAdController* openAd = AppOpenAdController::Instance.Get();
  const bool tutorialPassed = SettingManager::GetBool(SettingManager::SettingName::TutorialPassed);
  // Checked again because the wait can end by time with no advertisement loaded; the game then
  // starts without one.
  if (!openAd || !openAd->HasAdObject() || !tutorialPassed) {
    StartGame();
    return;
  }
  engine::Ref<SplashScene> self(this);
  openAd->ShowAd([self] {
    if (SplashScene* s = self.Get()) s->StartGame();
  });
}

void SplashScene::StartGame() {
  // Once: a late callback (a second pass of consent, a closed advertisement) finds it done.
  if (gameStarted_) return;
  gameStarted_ = true;
  if (loadingGameplay_) loadingGameplay_->allowSceneActivation = true;
  GameSystem::GameStarted = true;
  engine::Time::SetTargetFrameRate(60);
  GameSystem::LogCheckpoint("Start Game");
  AnalyticsManager::SendFnEvent(FnEvent::fn_loading_end);
}

// The first background made stays, and later calls return at once while it exists. If make gives
// null, the default picture and the delay are left as they were.
void SplashScene::SetSplashBackground(const std::function<engine::GameObject*(engine::GameObject* parent)>& make) {
  if (backgroundEvent.Get() || !make) return;
  // In the default picture's place, so the bar stays drawn over it.
  engine::GameObject* normal = backgroundDefault.Get();
  engine::Transform* holder = normal ? normal->transform().parent() : nullptr;
  engine::GameObject* shown = make(holder ? holder->gameObject() : gameObject());
  if (!shown) return;
  shown->SetActive(true);
  shown->transform().SetLocalPosition({0, 0, 0});
  if (normal) {
    // With the default picture at index 2 the new one goes to 3, ahead of siblings that must be
    // drawn later.
    shown->transform().SetSiblingIndex(normal->transform().GetSiblingIndex() + 1);
    normal->SetActive(false);
  }
  // ResourceRoutine reads this for its minimum stay, so it matters only if set before that wait
  // ends.
  delayMainSceneSeconds = kEventSplashSeconds;
  backgroundEvent = engine::Ref<engine::GameObject>(shown);
}

void SplashProgressBar::OnEnable() {
  // The handlers capture this bar, so the handles are kept for OnDisable to remove them; enabling
  // again subscribes anew.
  progressHandle_ = SplashScene::OnProgressUpdate.Add([this](float p) { SetProgress(p); }, this);
  statusHandle_ = SplashScene::OnStatusUpdate.Add([this](const std::string& s) { SetStatus(s); }, this);
}

void SplashProgressBar::OnDisable() {
  SplashScene::OnProgressUpdate.Remove(progressHandle_);
  SplashScene::OnStatusUpdate.Remove(statusHandle_);
}

void SplashProgressBar::SetStatus(const std::string& status) {
  if (engine::Text* text = statusText.Get()) text->SetText(status);
}
