#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/services/AdNetworkService.h"
#include "shell/LogLevel.h"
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

// The game's gateway to advertising: applies the game's rules (tester switches, capping since the
// last ad, since the song started or the menu screen opened, the gap after an app-open ad, the
// banner per game state) and asks the kit's ad layer to show. Without an ad network (the kit has no
// ad adapter yet) interstitials and rewarded videos answer false on the next frame (the tester
// setting `RemoveRewardAds` still grants rewards) and no banner shows.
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
  static constexpr const char* MEDIATION_NETWORK = "ironsource";

  // What the gateway needs of the layers above it; the game's wiring registers these. Unset, the
  // popups are not shown and the song gate reads the state machine's audio time.
  struct Hooks {
    // The song player's played time of the current run, in audio seconds.
    std::function<double()> songPlayedTime;
    // The loading popup with a translation key, and hiding it.
    std::function<void(const std::string&)> showLoading;
    std::function<void()> hideLoading;
    // The error popup with a title and a message key.
    std::function<void(const std::string&, const std::string&)> showError;
  };

  // Wires the listeners: the banner click, and stopping a rewarded or interstitial request that is
  // still waiting for an ad when the game state changes (its screen went away). Runs once per
  // game; the first request runs it too.
  static void Initialize();
  // Stops a request that is still waiting for an ad (the screen that asked is closing); it ends
  // with false. Nothing happens once the ad is on screen.
  static void CancelWaitingAd();
  // The interstitial gate alone (tester switch, capping, song or menu time).
  static bool CheckInterstitialCondition(bool isResult);
  static void ShowBannerAds();
  static void HideBannerAds(bool forceHide = false);
  static void SetCustomKey(const std::string& key, const std::string& value);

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

  // An advertisement is in progress now (from its request to its result).
  static bool isShowingAd();
  // A banner is on screen now.
  static bool IsBannerAdVisible();
  static bool IsBannerAdsShown() { return IsBannerAdVisible(); }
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
    bool initialized_ = false;
    // The game state the latest ad request was made in: leaving it cancels a request still
    // waiting, entering it (the screen asking as its state begins) does not.
    std::optional<StatesManager::GameState> requestState_;
    LogLevel _warningLevel = LogLevel::Error;
    Hooks hooks;
    RewardType currentReward_{};
    std::string rewardItemId_;
    engine::Event<> OnAdOpen;
    engine::Event<RewardType, bool> OnAdClose;
    engine::Event<std::string> OnAdLoadingStart;
    engine::Event<std::string> OnAdLoadingFinish;
    engine::Event<bool, BannerSize> OnBannerAdsShow;
    engine::Event<> BannerAdsClick;
    engine::Event<> BannerAdsShow;
    std::optional<engine::AdImpression> ImpressionData;
    engine::Event<const engine::AdImpression&> OnImpressionDataUpdate;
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
  // The ad network reported a click on the banner.
  static constexpr engine::Shared<&State::BannerAdsClick> BannerAdsClick{};
  // For the analytics hub; nothing raises it.
  static constexpr engine::Shared<&State::BannerAdsShow> BannerAdsShow{};
  // The last impression the ad network reported (kept across launches by the adapter).
  static constexpr engine::Shared<&State::ImpressionData> ImpressionData{};
  static constexpr engine::Shared<&State::OnImpressionDataUpdate> OnImpressionDataUpdate{};
  static constexpr engine::Shared<&State::hooks> hooks{};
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
  static constexpr engine::Shared<&State::initialized_> initialized_{};
  static constexpr engine::Shared<&State::requestState_> requestState_{};
  static constexpr engine::Shared<&State::_warningLevel> _warningLevel{};
  static constexpr engine::Shared<&State::currentReward_> currentReward_{};
  static constexpr engine::Shared<&State::rewardItemId_> rewardItemId_{};

 public:
  // The remote banner switch and the launch count from which the banner may show.
  static constexpr engine::Shared<&State::BannerAdByConfig> BannerAdByConfig{};
  static constexpr engine::Shared<&State::BannerAdBySession> BannerAdBySession{};
};

// Passes the application's pause and resume on to the ad network.
class ApplicationManager : public engine::Component {
 public:
  void OnApplicationPause(bool paused) override;
};
