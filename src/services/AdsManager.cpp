/*
 * Decides whether an interstitial, rewarded video or banner may appear, hands the request to the
 * kit's ad layer and turns the kit's callbacks into an answer for the caller plus shared open and
 * close events. A request passes lazy initialisation, then the checks that can refuse it, then the
 * kit call, whose returned object gets the handlers attached. The ad-in-progress flags, the
 * current reward and the game state of the latest request are shared static state, and a change of
 * game state uses the last of these to cancel a request still waiting for its ad.
 */
#include "services/AdsManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/routine/MainThread.h"
#include "engine/services/AdNetworkService.h"
#include "services/kit/AdExtension.h"
#include "services/kit/Ads.h"
#include "shell/AppOpenAdController.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"

namespace {

// Indexed by the numeric value of RewardType, so the order has to match the enumeration: value 18
// gives "revive". A new enumerator needs its text at the same position and a larger array size,
// otherwise ToText reports it as "none".
constexpr std::array<const char*, 22> kRewardTypeNames = {
    "none",
    "song_revive",
    "song_unlock",
    "cat_unlock_in_shop",
    "extra_heart",
    "double_daily_reward",
    "food_unlock",
    "decoration_unlock",
    "slot_character_unlock",
    "character_unlock_building",
    "theme_building_reward",
    "song_building_reward",
    "summer_event_theme",
    "more_song_event",
    "building_furniture_unlock",
    "event_song_list_refresh",
    "bonus_token",
    "cat_unlock_song_progression",
    "revive",
    "character_unlock",
    "double_coin",
    "slot_chracter_unlock",
};

using GameState = StatesManager::GameState;

// The states that show the banner when it does not show on every screen.
constexpr std::array<GameState, 8> kBannerAdsActiveStates = {
    GameState::Home,     GameState::ActionPhase, GameState::SelectSong, GameState::Shop,
    GameState::Settings, GameState::Complete,    GameState::Failed,     GameState::Building,
};

void LogAds(const std::string& message, LogLevel level = LogLevel::Error) {
  GameSystem::Log("AdsManager: " + std::to_string(engine::Time::realtimeSinceStartup()) + ":" + message, level);
}

}  // namespace

// The cast to an unsigned type turns a negative value into a huge index, so the single bound check
// covers both ends: 22 and -1 both give "none".
std::string ToText(RewardType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kRewardTypeNames.size() ? kRewardTypeNames[index] : "none";
}

void AdsManager::ResetLastFsImpressionFromScreen() {
  lastFsImpressionFromScreen_ = engine::Time::realtimeSinceStartup();
}

void AdsManager::TestShowBanner(bool) {}

// Has to run again after the tutorial setting changes, because IsBannerEnabled reads the copy
// cached here, and that copy starts as false.
void AdsManager::UpdateBannerAdControl() {
  bannerAllowed_ = BannerAdByConfig.value();
  isTutorialPassed_ = SettingManager::GetBool(SettingManager::SettingName::TutorialPassed);
  GameSystem::Log("UpdateBannerAdControl: byConfig=" + std::string(BannerAdByConfig ? "true" : "false") +
                      " bySession=" + std::to_string(BannerAdBySession.value()),
                  LogLevel::Debug);
}

bool AdsManager::IsBannerEnabled() {
  if (!isTutorialPassed_) return false;
  if (SettingManager::GetBool(SettingManager::SettingName::ForceShowBannerAd)) return true;
  // The count is inclusive: with a threshold of 3, a session count of 2 gives false and 3 gives
  // true.
  return BannerAdByConfig && GameSystem::SessionCount.value() >= BannerAdBySession.value();
}

void AdsManager::BannerAdsOnGamestate(StatesManager::GameState state) {
  Initialize();
  // A disabled banner leaves whatever is on screen as it is.
  if (!IsBannerEnabled()) return;
  // With ShowBannerAllScreens on, which is its initial value, the list of states is not consulted
  // at all; it matters once that switch is off.
  const bool show = ShowBannerAllScreens || std::find(kBannerAdsActiveStates.begin(), kBannerAdsActiveStates.end(),
                                                      state) != kBannerAdsActiveStates.end();
  // Recorded for the ready callback in Initialize, which announces a banner that was asked for
  // before the adapter existed.
  bannerWanted_ = show;
  bannerDecided_ = true;
  if (show) {
    ShowBannerAds();
  } else {
    HideBannerAds();
  }
}

namespace {

// An empty result is stored as is in requestState_. It compares unequal to each real state, so the
// next state change then cancels a waiting request.
std::optional<StatesManager::GameState> CurrentGameState() {
  if (StatesManager* machine = StatesManager::instance.Get()) return machine->gameState;
  return std::nullopt;
}

// Every answer reaches the caller on a later frame, never inside its request.
void Answer(const std::function<void(bool)>& callback, bool value) {
  if (!callback) return;
  engine::DelayCall([callback, value] { callback(value); });
}

bool NoNetwork() {
  if (ZvkGDK::Ads::hasAdapter()) return false;
  return true;
}

}  // namespace

// The cheap refusals come first: the tester switch, then the kit's capping since the last ads.
// Only then is a time compared, either the song's played time (isResult) or the time since
// ResetLastFsImpressionFromScreen last stamped the clock.
bool AdsManager::CheckInterstitialCondition(bool isResult) {
  if (SettingManager::GetBool(SettingManager::SettingName::RemoveAds)) {
    LogAds("Skip Interstitial due to admin setting");
    return false;
  }
  const float fromLastFs = RemoteConfig::GetFloatConfig(RemoteConfig::FS_CAPPING_LAST_FS);
  const float fromLastRw = RemoteConfig::GetFloatConfig(RemoteConfig::FS_CAPPING_LAST_RW);
  if (ZvkGDK::Ads::IsCapped(fromLastFs, fromLastRw)) {
    LogAds(" interstitial is interCapped ");
    return false;
  }
  double elapsed = 0.0;
  float limit = 0.0f;
  if (isResult) {
    const Hooks& h = hooks;
    // The hook is preferred over the state machine's song times. With neither one set, elapsed
    // stays 0 and a positive limit refuses the ad.
    if (h.songPlayedTime) {
      elapsed = h.songPlayedTime();
    } else if (StatesManager::hooks->songTimes) {
      elapsed = StatesManager::hooks->songTimes().second;
    }
    limit = RemoteConfig::GetFloatConfig(RemoteConfig::FS_CAPPING_SONG_START);
    LogAds(engine::Format("check interstitial capping for result: time ={0}/{1}", elapsed, limit));
  } else {
    elapsed = engine::Time::realtimeSinceStartup() - lastFsImpressionFromScreen_;
    limit = RemoteConfig::GetFloatConfig(RemoteConfig::MENU_FS_CAPPING_FROM_SCREEN_OPEN);
    LogAds(engine::Format("check interstitial capping: time ={0}/{1}", elapsed, limit));
  }
  // Reaching the limit is enough: with a limit of 30, 29.9 seconds is refused and 30.0 passes.
  if (elapsed < limit) return false;
  LogAds("Ready To Show Interstitial Ads ");
  return true;
}

void AdsManager::ShowInterstitial(std::function<void(bool)> onFinished, bool isResult) {
  Initialize();
  if (NoNetwork()) {
    if (!noNetworkLogged_) {
      noNetworkLogged_ = true;
      engine::Log::Info("AdsManager: no ad network attached, interstitials are skipped");
    }
    LogAds(std::string("Skip showing Interstitial: no ad network") + (isResult ? " (result)" : ""), LogLevel::Debug);
    InterstitialAdActive = false;
    Answer(onFinished, false);
    return;
  }
  if (!CheckInterstitialCondition(isResult)) {
    LogAds("Skip showing Interstitial: not pass conditions");
    Answer(onFinished, false);
    return;
  }
  if (GameSystem::IsEditor()) {
    LogAds("Skip showing Interstitial due to play on editor");
    Answer(onFinished, false);
    return;
  }
  if (AppOpenAdController::IsAdActive) {
    LogAds("Skip showing Interstitial: open ads visible");
    Answer(onFinished, false);
    return;
  }
  if (engine::Time::realtimeSinceStartup() - AppOpenAdController::lastAdImpressionTime < MinimalCapping) {
    LogAds("Skip showing Interstitial: capping time with open ads");
    Answer(onFinished, false);
    return;
  }
  LogAds("ShowInterstitial");
  // Raised before the kit is asked and taken back below if the kit returns no request. The game
  // state is noted at the same point, so a state change during the wait can be told from the state
  // that asked.
  InterstitialAdActive = true;
  requestState_ = CurrentGameState();
  IAdCallback* request = ZvkGDK::Ads::ShowInterstitial();
  if (!request) {
    LogAds("ShowInterstitial Failed: No ads callback");
    InterstitialAdActive = false;
    Answer(onFinished, false);
    return;
  }
  // The caller hears once: at the opening (true), or at the first failure.
  struct Once {
    std::function<void(bool)> callback;
    bool opened = false;
    bool closeRaised = false;
    void Finish(bool value) {
      if (!callback) return;
      // The callback is moved out and cleared before it runs, so a call that comes back here, or a
      // later failure, finds nothing left to answer. The explicit nullptr is needed because a
      // moved-from std::function has an unspecified content.
      auto run = std::move(callback);
      callback = nullptr;
      run(value);
    }
  };
  // The handlers below share this object, so it lives as long as one of them does, and what one
  // records the others see.
  auto once = std::make_shared<Once>();
  once->callback = std::move(onFinished);
  AdExtension::OnBeforeAdOpen(request, [once] {
    InterstitialAdActive = true;
    once->opened = true;
    OnAdOpen();
  });
  // The caller hears true at the opening, not at the close. If the result later reports failure,
  // Finish(false) does nothing because the callback is already spent.
  AdExtension::OnAdOpened(request, [once] { once->Finish(true); });
  AdExtension::OnAdClosed(request, [once] {
    InterstitialAdActive = false;
    once->closeRaised = true;
    OnAdClose(RewardType::none, true);
  });
  AdExtension::OnAdResult(request, [once](bool isSuccess) {
    InterstitialAdActive = false;
    LogAds(engine::Format("ShowInterstitial isSuccess {0}", isSuccess));
    // An ad that opened but never reported closing still closes for the listeners (music, layout).
    if (once->opened && !once->closeRaised) {
      once->closeRaised = true;
      OnAdClose(RewardType::none, isSuccess);
    }
    if (!isSuccess) once->Finish(false);
  });
  AdExtension::OnAdShowFailed(request, [once] {
    LogAds("ShowInterstitial On Show Failed");
    once->Finish(false);
  });
}

void AdsManager::ShowInterstitialForResult(std::function<void(bool)> onFinished) {
  ShowInterstitial(std::move(onFinished), true);
}

void AdsManager::ShowRewardVideo(RewardType rewardType, const std::string& rewardItemId,
                                 std::function<void(bool)> onFinish, float waitingTime,
                                 std::function<void()> onVideoStart) {
  Initialize();
  // Stored before the checks, since the analytics hub reads both values through CurrentReward and
  // RewardItemId when it adds reward details to ad events.
  currentReward_ = rewardType;
  rewardItemId_ = rewardItemId;
  // With the remote switch off the wait becomes 0, so no loading event is raised and the kit gets
  // a time-out of 0. Otherwise the wait is rounded to whole seconds below; in the default rounding
  // mode halves go to the even number, so 2.5 becomes 2.
  if (!RemoteConfig::GetBoolConfig(RemoteConfig::WAIT_FOR_LOADING_AD)) waitingTime = 0;
  if (waitingTime > 0) StartLoadingAd(rewardItemId);

  if (GameSystem::IsEditor()) {
    Answer(onFinish, true);
    return;
  }
  if (SettingManager::GetBool(SettingManager::SettingName::RemoveRewardAds)) {
    LogAds("Skip rewarded video due to admin setting: " + ToText(rewardType) + " " + rewardItemId, LogLevel::Debug);
    Answer(onFinish, true);
    return;
  }

  if (NoNetwork()) {
    engine::Log::Info("AdsManager: no rewarded advertisement available (" + ToText(rewardType) + " " + rewardItemId +
                      ")");
    RewardVideoAdActive = true;
    // The close event is raised here with false although no ad opened, and the caller is answered
    // after it, in the same order as in the OnAdResult handler below.
    engine::DelayCall([rewardType, onFinish = std::move(onFinish)] {
      RewardVideoAdActive = false;
      OnAdClose(rewardType, false);
      if (onFinish) onFinish(false);
    });
    return;
  }

  // The waiting time governs this request only; the kit's configured time-out stays for others.
  const int showTimeout = static_cast<int>(std::nearbyint(waitingTime));
  LogAds(engine::Format("ShowRewardedVideo:waitingTime = {0} isReady = {1}", waitingTime,
                        ZvkGDK::Ads::HasRewardedVideo()));
  const ZvkGDK::Ads::UserData userData{{"reward", ToText(rewardType)}, {"reward_id", rewardItemId}};
  RewardVideoAdActive = true;
  requestState_ = CurrentGameState();
  IAdCallback* request = ZvkGDK::Ads::ShowRewardedVideo({}, userData, showTimeout);
  if (!request) {
    // Another ad is in flight: this request ends now, with false, so its screen does not wait.
    LogAds("ShowRewardedVideo Failed: No ads callback");
    RewardVideoAdActive = false;
    Answer(onFinish, false);
    return;
  }
  // Waiting shows the loading popup and any other status hides it. WaitForAd followed by Ready
  // therefore shows and removes the popup without an error, while a status that is neither of the
  // two also brings up the error popup.
  AdExtension::OnAdShowReadyStatus(request, [](AdShowReadyStatus status) {
    const Hooks& h = hooks;
    if (status == AdShowReadyStatus::WaitForAd) {
      if (h.showLoading) h.showLoading("message_loading_ad");
      return;
    }
    if (h.hideLoading) h.hideLoading();
    if (status != AdShowReadyStatus::Ready && h.showError) h.showError("title_sorry", "message_ads_not_available");
  });
  AdExtension::OnBeforeAdOpen(request, [onVideoStart = std::move(onVideoStart)] {
    RewardVideoAdActive = true;
    if (onVideoStart) onVideoStart();
    OnAdOpen();
  });
  // The order matters to listeners: the active flag is down and the popup is gone before OnAdClose
  // runs, and the caller's onFinish, which may grant the reward, comes last.
  AdExtension::OnAdResult(request, [rewardType, onFinish = std::move(onFinish)](bool result) {
    RewardVideoAdActive = false;
    // A request stopped while waiting leaves no loading popup behind.
    const Hooks& h = hooks;
    if (h.hideLoading) h.hideLoading();
    OnAdClose(rewardType, result);
    if (onFinish) onFinish(result);
  });
  AdExtension::OnAdShowFailed(request, [] { RewardVideoAdActive = false; });
}
void AdsManager::StartLoadingAd(const std::string& rewardId) {
  GameSystem::LogCheckpoint("StartLoadingAd:" + rewardId);
  OnAdLoadingStart(rewardId);
}

// ShowRewardVideo raises the loading start by itself but not this event, so whoever reacts to the
// start depends on the requester calling this once the wait is over.
void AdsManager::FinishLoadingAd(const std::string& rewardId) {
  GameSystem::LogCheckpoint("FinishLoadingAd:" + rewardId);
  OnAdLoadingFinish(rewardId);
}

bool AdsManager::isShowingAd() {
  return ZvkGDK::Ads::IsAdShowing();
}

bool AdsManager::IsBannerAdVisible() {
  // A banner asked for before the kit has its adapter is not on screen yet.
  return ZvkGDK::Ads::hasAdapter() && ZvkGDK::Ads::IsBannerShowing();
}

void AdsManager::ShowBannerAds() {
  Initialize();
  // The kit is asked even without an adapter. The ready callback in Initialize later checks
  // IsBannerShowing and raises the layout event at that point.
  ZvkGDK::Ads::ShowBanner();
  bannerVisible_ = IsBannerAdVisible();
  // Layouts make room only for a banner that can be on screen.
  if (ZvkGDK::Ads::hasAdapter()) OnBannerAdsShow(true, BANNER_SIZE);
}

void AdsManager::HideBannerAds(bool) {
  ZvkGDK::Ads::HideBanner();
  bannerVisible_ = false;
  if (ZvkGDK::Ads::hasAdapter()) OnBannerAdsShow(false, BANNER_SIZE);
}

void AdsManager::SetCustomKey(const std::string& key, const std::string& value) {
  if (GameSystem::FirebaseAvailable) {
    GameSystem::Log("SetCustomKey " + key + " = " + value, LogLevel::Debug);
    return;
  }
  LogAds("Firebase is not available for setting custom key " + key + " = " + value);
}

void AdsManager::Initialize() {
  if (initialized_) return;
  // Set before the listeners are added, so a nested call cannot add them a second time.
  initialized_ = true;
  GameSystem::LogCheckpoint("AdsManager.Initialize start");
  engine::AdNetworkService::AddListener([](const engine::AdNetworkEvent& event) {
    if (event.kind != engine::AdNetworkEvent::Kind::BannerClicked) return;
    LogAds("Banner Ads Click Event", _warningLevel);
    BannerAdsClick();
  });
  // A request still waiting for its ad belongs to the screen that asked: a new state means that
  // screen is gone, and a late ad must not open or pay for it.
  StatesManager::OnGameStateChanged.Add([](StatesManager::GameState state) {
    if (requestState_.value() != state) CancelWaitingAd();
  });
  // A banner the rule asked for before the kit had its adapter shows once the kit is ready.
  ZvkGDK::SetOnReadyCallback([] {
    // Both flags are checked so that a banner the rule has since turned off is not announced, nor
    // one the rule never decided on.
    if (bannerDecided_ && bannerWanted_ && ZvkGDK::Ads::IsBannerShowing() && ZvkGDK::Ads::hasAdapter()) {
      OnBannerAdsShow(true, BANNER_SIZE);
      bannerVisible_ = true;
    }
  });
}

void AdsManager::CancelWaitingAd() {
  if (ZvkGDK::Ads::StopWaitingRequest()) LogAds("Stopped an ad request that was still waiting for its ad");
}

void ApplicationManager::OnApplicationPause(bool paused) {
  engine::AdNetworkService::OnApplicationPause(paused);
}
