#include "services/AdsManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/routine/MainThread.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"

namespace {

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

std::string ToText(RewardType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kRewardTypeNames.size() ? kRewardTypeNames[index] : "none";
}

void AdsManager::ResetLastFsImpressionFromScreen() {
  lastFsImpressionFromScreen_ = engine::Time::realtimeSinceStartup();
}

void AdsManager::TestShowBanner(bool) {}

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
  return BannerAdByConfig && GameSystem::SessionCount.value() >= BannerAdBySession.value();
}

void AdsManager::BannerAdsOnGamestate(StatesManager::GameState state) {
  // A disabled banner leaves whatever is on screen as it is.
  if (!IsBannerEnabled()) return;
  const bool show = ShowBannerAllScreens || std::find(kBannerAdsActiveStates.begin(), kBannerAdsActiveStates.end(),
                                                      state) != kBannerAdsActiveStates.end();
  bannerWanted_ = show;
  bannerDecided_ = true;
}

void AdsManager::ShowInterstitial(std::function<void(bool)> onFinished, bool isResult) {
  if (!noNetworkLogged_) {
    noNetworkLogged_ = true;
    engine::Log::Info("AdsManager: no ad network attached, interstitials are skipped");
  }
  LogAds(std::string("Skip showing Interstitial: no ad network") + (isResult ? " (result)" : ""), LogLevel::Debug);
  InterstitialAdActive = false;
  if (!onFinished) return;
  // Callers may still be inside their click handler; they hear back on the next frame.
  engine::DelayCall([onFinished = std::move(onFinished)] { onFinished(false); });
}

void AdsManager::ShowInterstitialForResult(std::function<void(bool)> onFinished) {
  ShowInterstitial(std::move(onFinished), true);
}

void AdsManager::ShowRewardVideo(RewardType rewardType, const std::string& rewardItemId,
                                 std::function<void(bool)> onFinish, float waitingTime,
                                 std::function<void()> onVideoStart) {
  (void)onVideoStart;  // no video can start without an ad network
  currentReward_ = rewardType;
  rewardItemId_ = rewardItemId;
  if (!RemoteConfig::GetBoolConfig(RemoteConfig::WAIT_FOR_LOADING_AD)) waitingTime = 0;
  if (waitingTime > 0) StartLoadingAd(rewardItemId);

  if (SettingManager::GetBool(SettingManager::SettingName::RemoveRewardAds)) {
    LogAds("Skip rewarded video due to admin setting: " + ToText(rewardType) + " " + rewardItemId, LogLevel::Debug);
    if (onFinish) engine::DelayCall([onFinish = std::move(onFinish)] { onFinish(true); });
    return;
  }

  engine::Log::Info("AdsManager: no rewarded advertisement available (" + ToText(rewardType) + " " + rewardItemId +
                    ")");
  RewardVideoAdActive = true;
  engine::DelayCall([rewardType, onFinish = std::move(onFinish)] {
    RewardVideoAdActive = false;
    OnAdClose(rewardType, false);
    if (onFinish) onFinish(false);
  });
}

void AdsManager::StartLoadingAd(const std::string& rewardId) {
  GameSystem::LogCheckpoint("StartLoadingAd:" + rewardId);
  OnAdLoadingStart(rewardId);
}

void AdsManager::FinishLoadingAd(const std::string& rewardId) {
  GameSystem::LogCheckpoint("FinishLoadingAd:" + rewardId);
  OnAdLoadingFinish(rewardId);
}

// Nothing is ever on screen while no ad network is attached.
bool AdsManager::isShowingAd() {
  return false;
}
