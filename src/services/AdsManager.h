#pragma once

#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"

// What a rewarded advertisement pays for; `none` for interstitials. Both spellings of the slot
// unlock exist and are distinct values.
enum class RewardType {
  none = 0,
  song_revive = 1,
  song_unlock = 2,
  cat_unlock_in_shop = 3,
  extra_heart = 4,
  double_daily_reward = 5,
  food_unlock = 6,
  decoration_unlock = 7,
  slot_character_unlock = 8,
  character_unlock_building = 9,
  theme_building_reward = 10,
  song_building_reward = 11,
  summer_event_theme = 12,
  more_song_event = 13,
  building_furniture_unlock = 14,
  event_song_list_refresh = 15,
  bonus_token = 16,
  cat_unlock_song_progression = 17,
  revive = 18,
  character_unlock = 19,
  double_coin = 20,
  slot_chracter_unlock = 21,
};

// The member name analytics reports ("song_revive"); "none" for an unknown value.
std::string ToText(RewardType type);

// The ad gateway. No ad network is attached yet: interstitials and rewarded videos answer false
// on the next frame (the tester setting `RemoveRewardAds` grants rewards without a video) and no
// banner shows; the capping clock and the banner rule are kept for when one is.
class AdsManager {
 public:
  // The ad network's standard banner, in points.
  struct BannerSize {
    int width;
    int height;
  };
  static constexpr BannerSize BANNER_SIZE{320, 50};
  // Seconds after an app-open advertisement in which no interstitial shows.
  static constexpr float MinimalCapping = 3.0f;

  // Stamps the screen-open time from which menu interstitials wait their capping.
  static void ResetLastFsImpressionFromScreen();
  // Toggles the banner in the editor only; a desktop build is not the editor, so nothing happens.
  static void TestShowBanner(bool ignored);
  static double lastFsImpressionFromScreen() { return lastFsImpressionFromScreen_; }
  // Recomputes whether the banner may show from the remote switch and the tutorial state; the
  // banner unit is not connected yet, so the rule is only kept.
  static void UpdateBannerAdControl();
  static bool bannerAllowed() { return bannerAllowed_; }
  // The whole banner rule: tutorial passed and (forced by the tester, or the remote switch on and
  // the launch count reached).
  static bool IsBannerEnabled();

  // Shows an interstitial when the capping allows (isResult picks the song-start capping over the
  // screen-open one). onFinished runs once, never inside this call: true when one opened, false
  // when none could be shown.
  static void ShowInterstitial(std::function<void(bool)> onFinished, bool isResult);
  static void ShowInterstitialForResult(std::function<void(bool)> onFinished);
  // Shows a rewarded video; onFinish runs once, never inside this call, with whether the reward
  // was earned. waitingTime counts only with the remote switch "wait_for_loading_ad" on, and then
  // raises OnAdLoadingStart(rewardItemId). onVideoStart runs when a video opens.
  static void ShowRewardVideo(RewardType rewardType, const std::string& rewardItemId,
                              std::function<void(bool)> onFinish, float waitingTime = 0,
                              std::function<void()> onVideoStart = nullptr);
  static void StartLoadingAd(const std::string& rewardId);
  static void FinishLoadingAd(const std::string& rewardId);

  // An advertisement is on screen now.
  static bool isShowingAd();
  // A banner is on screen now.
  static bool IsBannerAdVisible() { return bannerVisible_; }
  static bool IsBannerAdsShown() { return bannerVisible_; }
  // Applies the banner rule for a new game state (the UI hub calls it on every change).
  static void BannerAdsOnGamestate(StatesManager::GameState state);
  // What the banner rule last decided: true show, false hide; unset while it never decided.
  static bool bannerWanted() { return bannerWanted_; }
  static bool bannerDecided() { return bannerDecided_; }

  static RewardType CurrentReward() { return currentReward_; }
  static const std::string& RewardItemId() { return rewardItemId_; }
  static void SetRewardItemId(const std::string& id) { rewardItemId_ = id; }

 private:
  struct State {
    double lastFsImpressionFromScreen_ = 0.0;
    bool BannerAdByConfig = false;
    int BannerAdBySession = 0;
    bool bannerAllowed_ = false;
    bool isTutorialPassed_ = false;
    bool ShowBannerAllScreens = true;
    bool bannerVisible_ = false;
    bool bannerWanted_ = false;
    bool bannerDecided_ = false;
    bool InterstitialAdActive = false;
    bool RewardVideoAdActive = false;
    bool noNetworkLogged_ = false;
    RewardType currentReward_{};
    std::string rewardItemId_;
    engine::Event<> OnAdOpen;
    engine::Event<RewardType, bool> OnAdClose;
    engine::Event<std::string> OnAdLoadingStart;
    engine::Event<std::string> OnAdLoadingFinish;
    engine::Event<bool, BannerSize> OnBannerAdsShow;
  };

 public:
  // An interstitial or a rewarded advertisement opened.
  static constexpr engine::Shared<&State::OnAdOpen> OnAdOpen{};
  // An interstitial or a rewarded advertisement closed (what it paid for, success).
  static constexpr engine::Shared<&State::OnAdClose> OnAdClose{};
  // A rewarded request with a waiting time started loading / its caller finished waiting.
  static constexpr engine::Shared<&State::OnAdLoadingStart> OnAdLoadingStart{};
  static constexpr engine::Shared<&State::OnAdLoadingFinish> OnAdLoadingFinish{};
  // The gateway showed (true) or hid (false) the banner.
  static constexpr engine::Shared<&State::OnBannerAdsShow> OnBannerAdsShow{};
  // An interstitial or a rewarded video is in progress, from its request to its result.
  static constexpr engine::Shared<&State::InterstitialAdActive> InterstitialAdActive{};
  static constexpr engine::Shared<&State::RewardVideoAdActive> RewardVideoAdActive{};
  // When true the enabled banner shows in every game state.
  static constexpr engine::Shared<&State::ShowBannerAllScreens> ShowBannerAllScreens{};

 private:
  static constexpr engine::Shared<&State::lastFsImpressionFromScreen_> lastFsImpressionFromScreen_{};
  static constexpr engine::Shared<&State::bannerAllowed_> bannerAllowed_{};
  static constexpr engine::Shared<&State::isTutorialPassed_> isTutorialPassed_{};
  static constexpr engine::Shared<&State::bannerVisible_> bannerVisible_{};
  static constexpr engine::Shared<&State::bannerWanted_> bannerWanted_{};
  static constexpr engine::Shared<&State::bannerDecided_> bannerDecided_{};
  static constexpr engine::Shared<&State::noNetworkLogged_> noNetworkLogged_{};
  static constexpr engine::Shared<&State::currentReward_> currentReward_{};
  static constexpr engine::Shared<&State::rewardItemId_> rewardItemId_{};

 public:
  // The remote banner switch and the launch count from which the banner may show.
  static constexpr engine::Shared<&State::BannerAdByConfig> BannerAdByConfig{};
  static constexpr engine::Shared<&State::BannerAdBySession> BannerAdBySession{};
};
