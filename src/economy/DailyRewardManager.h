#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "economy/CountdownManager.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"
#include "shell/LogLevel.h"

class CharacterData;
namespace engine {
class Transform;
struct DateTime;
}  // namespace engine

// The daily reward track: five slots a week claimed in order, one a day. Slots 0 to 3 pay coins
// (twice as many through a rewarded video); slot 4 gives the week's daily-reward cat, or coins
// when none is left. The track lives in stored preferences; the one-second ticker keeps what is
// claimable now up to date while the player is at home.
class DailyRewardManager : public engine::Component, public CountdownListener {
 public:
  using CharacterDataPtr = std::shared_ptr<CharacterData>;

  static constexpr std::array<int, 4> COIN_REWARDS{500, 1000, 1500, 2000};
  static constexpr int COIN_SPECIAL_REWARD_AMOUNT = 5000;
  static constexpr int SPECIAL_PROGRESS = 4;
  static constexpr int MAX_DAY = 5;
  static constexpr int MAX_WEEK = 2;
  static inline const std::string DEFAULT_DAY = "01/01/2023";
  static inline const std::string CLAIM_SPECIAL_REWARD_COINS = "5000 coins";
  // Stored dates are always written and read in this one form, whatever the device's language.
  static constexpr const char* kDateFormat = "MM/dd/yyyy";
  // How long a double claim waits for its video to load.
  static constexpr float kVideoWaitSeconds = 5.0f;

  static inline const std::string KEY_PROGRESS = "dailyReward.progress";
  static inline const std::string KEY_PROGRESS_WEEK = "dailyReward.progressweek";
  static inline const std::string KEY_CLAIMED_SPECIAL = "dailyReward.ClaimedSpecialReward";
  static inline const std::string KEY_SELECTED_DAY = "dailyReward.SelectedDay";
  static inline const std::string KEY_ADS_AVAILABILITY = "dailyReward.adsAvailability";
  static inline const std::string KEY_NEXT_UNLOCK = "dailyReward.nextUnlock";
  static inline const std::string KEY_LAST_SHOW = "dailyReward.lastShow";
  static inline const std::string KEY_CLAIMED_DAY = "dailyReward.ClaiedDay";
  static inline const std::string KEY_CLAIMED_SPECIAL_REWARD = "dailyReward.Claimed Special Reward";
  static inline const std::string KEY_PREFIX = "dailyReward.";
  // "dailyReward.ClaimedRewardDay1" to "...Day4" for slots 0 to 3, the special flag for slot 4.
  static std::string ClaimedKey(int slot);

 private:
  struct State {
    engine::Ref<DailyRewardManager> instance;
    int _dayProgress = 0;
    int _weekProgress = 0;
    std::array<int, 5> listDailyRewardStatus{};
    engine::Event<> OnRewardAvailabilityUpdated;
    engine::Event<int> OnAdsRewardCoinChanged;
    engine::Event<CharacterDataPtr, bool> OnSpecialRewardUIUpdated;
    engine::Event<> OnSpecialRewardUpdated;
    engine::Event<engine::Transform*, int> OnCoinRewardClaimEvent;
    engine::Event<> OnRewardClaimed;
    engine::Event<> OnPopupClosed;
    engine::Event<> OnDailyRewardAvailable;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr engine::Shared<&State::_dayProgress> _dayProgress{};
  static constexpr engine::Shared<&State::_weekProgress> _weekProgress{};
  static constexpr engine::Shared<&State::listDailyRewardStatus> listDailyRewardStatus{};
  static constexpr engine::Shared<&State::OnRewardAvailabilityUpdated> OnRewardAvailabilityUpdated{};
  static constexpr engine::Shared<&State::OnAdsRewardCoinChanged> OnAdsRewardCoinChanged{};
  static constexpr engine::Shared<&State::OnSpecialRewardUIUpdated> OnSpecialRewardUIUpdated{};
  static constexpr engine::Shared<&State::OnSpecialRewardUpdated> OnSpecialRewardUpdated{};
  // (source, amount): the home screen flies the coins from the source to its counter.
  static constexpr engine::Shared<&State::OnCoinRewardClaimEvent> OnCoinRewardClaimEvent{};
  static constexpr engine::Shared<&State::OnRewardClaimed> OnRewardClaimed{};
  static constexpr engine::Shared<&State::OnPopupClosed> OnPopupClosed{};
  static constexpr engine::Shared<&State::OnDailyRewardAvailable> OnDailyRewardAvailable{};

  // Makes the process-wide manager on an object of its own, unless one exists.
  static DailyRewardManager* Create();

  LogLevel _debugLevel = LogLevel::Debug;
  LogLevel _warningLevel = LogLevel::Warning;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // The ticker: the track is brought up to date only at home and before a run.
  void OnTick() override;
  void OnShowDailyReward() { OnTick(); }

  // The plain claim of the selected coin slot; onClaimed hears the coins paid. Refused (logged,
  // nothing paid, no callback) when no coin slot is claimable, a video claim is pending or the
  // slot is already claimed.
  void OnClaimCoinClicked(std::function<void(int)> onClaimed);
  // The double claim through a rewarded video: (true, coins) once paid, (false, 0) when the video
  // fails or the claim is refused.
  void OnAdsBtnClicked(std::function<void(bool, int)> onResult, std::function<void()> onVideoStart = nullptr);
  // The special slot: (day progress after the claim, paid in coins).
  void OnClaimSpecialRewardBtnClicked(std::function<void(int, bool)> onClaimed);
  // Raises OnCoinRewardClaimEvent for the home screen.
  void OnCoinClaim(engine::Transform* source, int amount);
  // Off the ticker until next enabled.
  void RemoveListener();

  // A double claim's video is loading or showing; no other claim is taken meanwhile.
  bool IsClaimPending() const { return claimPending_; }
  bool Initiated() const { return _initiated; }
  int DayProgress() const { return _dayProgress; }
  int WeekProgress() const { return _weekProgress; }
  int AdsCoinReward() const { return _adsCoinReward; }
  int ClaimCoinReward() const { return _claimCoinReward; }
  bool ClaimCoinAvailable() const { return _claimCoinAvailable; }
  bool AdsAvailable() const { return _adsAvailable; }
  bool ClaimSpecialAvailable() const { return _claimSpecialAvailable; }
  std::int64_t NextUnlockDateTime() const { return _nextUnlockDateTime; }
  bool AllRewardsClaimed() const { return _allRewardsClaimed; }
  CharacterDataPtr GetSpecialRewardSkin() const { return _specialRewardCatSkin; }
  bool UseDefaultCoinForSpecialReward() const { return _useDefaultCoinForSpecialReward; }
  std::string GetRewardedCatSkin() const;

  void SetAdsCoinReward(int value);
  void SetAdsAvailable(bool value);
  void SetClaimCoinAvailable(bool value);
  void SetUseDefaultCoinForSpecialReward(bool value);

  // The popup's per-refresh bookkeeping: the unlock date catches up with today, a new week's
  // first refresh clears the week, the track day is recounted and today is marked shown.
  static void SetShowDate();
  // Recounts "dailyReward.ClaiedDay", the running day number across weeks, and hands it to the
  // daily-reward cats as their progress.
  static void UpdateProgressCharacter();
  // True when nothing is due: every slot up to the current one is claimed.
  static bool CheckCollectAllRewardToProcessDay();
  static bool GetDailyRewardStatus(int index);
  // The popup has not been shown today.
  static bool CheckTodayShow();
  // A claim waits: not in the tutorial song, the skins tutorial passed, a slot claimable now.
  static bool CheckDailyRewardAvailability();
  static void InvokePopupClosed();
  static void InvokeOnDailyRewardAvailable();

  // Tester resets and the "+1 day" step.
  static void ResetDailyRewardData();
  static void ClearDailyReWardData();
  static void BackOnnDayUnLockDailyReward();

  // The stored date text of a moment, and the local midnight of a stored date text (none for a
  // text that is not a real date in the fixed form).
  static std::string DateText(const engine::DateTime& when);
  static std::string DateText(std::int64_t unixMs);
  static std::optional<std::int64_t> ParseDate(const std::string& text);
  // "dailyReward.SelectedDay" and "dailyReward.progress" read back within their ranges.
  static int SelectedDay();
  static int StoredDayProgress();

 private:
  engine::Routine Init();
  void UpdateData();
  void UpdateSpecialReward();
  void UpdateDayProgress();
  void SetDayProgress(int n);
  static void CheckUpdateDayProgress();
  static void SetDailyRewardStatus(int index, bool status);
  static void LoadStatusFromStorage();
  static void ClearWeekFlags();
  void GetLastDayReceivedReward(int& last);
  void ClaimSpecialReward();
  void OnClaimRewardUpdateProgress();
  std::int64_t GetNextRewardTime() const;
  bool RefuseClaim(int slot, const char* what) const;
  void Log(const std::string& message, LogLevel level) const;

  int _claimCoinReward = 0;
  int _adsCoinReward = 0;
  bool _claimCoinAvailable = false;
  bool _adsAvailable = true;
  bool _claimSpecialAvailable = false;
  bool _initiated = false;
  std::int64_t _nextUnlockDateTime = 0;
  bool _allRewardsClaimed = false;
  CharacterDataPtr _specialRewardCatSkin;
  bool _useDefaultCoinForSpecialReward = false;
  bool claimPending_ = false;
  engine::RoutineHandle init_;
};
