/*
 * Runs a daily reward track: coin slots claimed in order, then a special slot paying a cat or
 * coins, after which progress returns to 0 and the stored week rises up to a cap. Init loads the
 * saved track once the shop is ready; from then on countdown ticks reach UpdateData, which decides
 * what is claimable and for how much. A claim passes RefuseClaim, advances progress, flags the
 * slot and pays, and OnClaimRewardUpdateProgress then sets the next unlock date. State is held in
 * memory and in PlayerPrefs, so changes usually have to reach both.
 */
#include "economy/DailyRewardManager.h"

#include <algorithm>
#include <charconv>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Calendar.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"

using Prefs = engine::PlayerPrefs;
using Setting = SettingManager::SettingName;

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// The skins tutorial's flag; the track waits for a player who knows the shop.
constexpr const char* kSkinsTutorialPassed = "Tutorial_Skins";

std::int64_t NowMs() {
  return GameSystem::TimeNow().unixMs;
}

// The whole text must be a number: from_chars stops at the first foreign character, so "1a" leaves
// ptr short of the end and fails. It skips no leading blanks, so " 5" fails too. A minus sign does
// parse, and callers have to check the range.
bool ParseNumber(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The stored date's midnight; none when absent. A text that is not a date in the fixed form (one
// written by an older version in the device's own short form, say) is logged and dropped once, so
// it reads as absent from then on instead of holding the track up.
std::optional<std::int64_t> StoredDate(const std::string& key) {
  if (!Prefs::HasKey(key)) return std::nullopt;
  const std::string text = Prefs::GetString(key, "");
  std::optional<std::int64_t> date = DailyRewardManager::ParseDate(text);
  if (!date) {
    // Logged before the key is deleted, while the bad text can still be reported.
    GameSystem::Log("DailyReward: stored " + key + " \"" + text + "\" is not a MM/dd/yyyy date; it is dropped",
                    LogLevel::Error);
    Prefs::DeleteKey(key);
    Prefs::Save();
  }
  return date;
}

// The stored date, or the track's default date (long past) when there is none.
std::int64_t StoredDateOrDefault(const std::string& key) {
  if (std::optional<std::int64_t> date = StoredDate(key)) return *date;
  // The result is dereferenced without a check, so DEFAULT_DAY has to stay a valid MM/dd/yyyy
  // date.
  return *DailyRewardManager::ParseDate(DailyRewardManager::DEFAULT_DAY);
}

// Brings a stored number into low..high, both ends included. With limits 0 and 4, a stored 9 is
// logged, rewritten as 4 and returned as 4, while a value already in range causes no write.
int ClampLogged(const std::string& key, int value, int low, int high) {
  const int clamped = std::clamp(value, low, high);
  if (clamped != value) {
    GameSystem::Log(engine::Format("DailyReward: stored {0} = {1} is out of range; {2} is used", key, value, clamped),
                    LogLevel::Error);
    // Written back, so the log says it once.
    Prefs::SetInt(key, clamped);
    Prefs::Save();
  }
  return clamped;
}

// The week is used as a position in the list of daily-reward cats and as a factor in the day
// count, so it is held to 0..MAX_WEEK on each read.
int StoredWeek() {
  return ClampLogged(DailyRewardManager::KEY_PROGRESS_WEEK, Prefs::GetInt(DailyRewardManager::KEY_PROGRESS_WEEK, 0), 0,
                     DailyRewardManager::MAX_WEEK);
}

}  // namespace

// Slots count from 0 but their keys from 1, so slot 0 is stored under
// "dailyReward.ClaimedRewardDay1". The special slot, and any number outside the coin slots, maps
// to the special key.
std::string DailyRewardManager::ClaimedKey(int slot) {
  if (slot >= 0 && slot < SPECIAL_PROGRESS) return "dailyReward.ClaimedRewardDay" + std::to_string(slot + 1);
  return KEY_CLAIMED_SPECIAL;
}

DailyRewardManager* DailyRewardManager::Create() {
  if (DailyRewardManager* existing = instance.Get()) return existing;
  auto* object = engine::GameObject::Create("DailyRewardManager");
  return object->AddComponent<DailyRewardManager>();
}

void DailyRewardManager::Awake() {
  // A second manager destroys its object and leaves the first in place. Start and OnEnable repeat
  // the instance check, so a duplicate neither loads the track nor listens for ticks.
  if (instance && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<DailyRewardManager>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
  // The far future stands in until Init has read the stored unlock date.
  _nextUnlockDateTime = GameSystem::MaxSupportedDateTime().unixMs;
}

void DailyRewardManager::Start() {
  if (instance.Get() != this) return;
  init_ = engine::StartRoutine(this, Init());
}

void DailyRewardManager::OnEnable() {
  if (instance && instance.Get() != this) return;
  CountdownManager::AddListener(this);
  CountdownManager::StartCounting();
}

void DailyRewardManager::OnDisable() {
  CountdownManager::RemoveListener(this);
}

void DailyRewardManager::OnDestroy() {
  CountdownManager::RemoveListener(this);
  // Only the registered manager clears the pointer; a destroyed duplicate must not unregister the
  // live one.
  if (instance.Get() == this) instance.Reset();
}

void DailyRewardManager::RemoveListener() {
  CountdownManager::RemoveListener(this);
}

void DailyRewardManager::Log(const std::string& message, LogLevel level) const {
  GameSystem::Log(message, level);
}

// Dates ------------------------------------------------------------------------------------------

std::string DailyRewardManager::DateText(const engine::DateTime& when) {
  return when.Format(kDateFormat);
}

// The time of day is dropped, so a moment stored this way reads back through ParseDate as local
// midnight of its day.
std::string DailyRewardManager::DateText(std::int64_t unixMs) {
  return DateText(engine::Calendar::ToLocal(unixMs));
}

std::optional<std::int64_t> DailyRewardManager::ParseDate(const std::string& text) {
  // Exactly "MM/dd/yyyy": a short-date text of some other language must not be read day-first.
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
  const std::string_view view(text);
  int month = 0, day = 0, year = 0;
  if (!ParseNumber(view.substr(0, 2), month) || !ParseNumber(view.substr(3, 2), day) ||
      !ParseNumber(view.substr(6, 4), year)) {
    return std::nullopt;
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  engine::DateTime midnight;
  midnight.year = year;
  midnight.month = month;
  midnight.day = day;
  const engine::CalendarClock& clock = engine::Calendar::clock();
  const std::int64_t ms = clock.FromLocal(midnight);
  // The 31st of a short month comes back as another day.
  const engine::DateTime back = clock.ToLocal(ms);
  // For example, 02/31 passes the range test above, but the clock returns a day in March, so the
  // text is rejected instead of silently shifted.
  if (back.year != year || back.month != month || back.day != day) return std::nullopt;
  return ms;
}

// The upper limit is the special slot, so callers that index the coin rewards lower the result to
// SPECIAL_PROGRESS - 1 first.
int DailyRewardManager::SelectedDay() {
  return ClampLogged(KEY_SELECTED_DAY, Prefs::GetInt(KEY_SELECTED_DAY, 0), 0, SPECIAL_PROGRESS);
}

int DailyRewardManager::StoredDayProgress() {
  return ClampLogged(KEY_PROGRESS, Prefs::GetInt(KEY_PROGRESS, 0), 0, MAX_DAY);
}

// Launch -----------------------------------------------------------------------------------------

engine::Routine DailyRewardManager::Init() {
  // UpdateSpecialReward asks the shop which cats exist and which are owned, so nothing is loaded
  // before the shop is ready.
  co_await engine::WaitUntil([] { return ShopManager::IsInitialized(); });
  LoadStatusFromStorage();
  _dayProgress = StoredDayProgress();
  int last = 0;
  GetLastDayReceivedReward(last);
  _nextUnlockDateTime = StoredDateOrDefault(KEY_NEXT_UNLOCK);
  // Once the unlock date has passed, progress is realigned to the slot after the last claimed one.
  // If that lies beyond the special slot and all flags are set, CheckUpdateDayProgress starts the
  // next week here, at launch.
  if (_dayProgress >= last + 1 && _nextUnlockDateTime <= NowMs()) SetDayProgress(last + 1);
  _allRewardsClaimed = _dayProgress > SPECIAL_PROGRESS;
  // Until this is set, OnTick does nothing and RefuseClaim turns down every claim.
  _initiated = true;
  // Called directly because UpdateData refreshes the special offer only once the unlock date is
  // reached; a launch during the wait would otherwise have no offer chosen.
  UpdateSpecialReward();
  Log(engine::Format("DailyReward loaded: progress = {0}, next unlock = {1}", _dayProgress.value(),
                     engine::Calendar::ToLocal(_nextUnlockDateTime).ToString()),
      _warningLevel);
  UpdateData();
}

void DailyRewardManager::LoadStatusFromStorage() {
  std::array<int, 5>& list = listDailyRewardStatus;
  for (int i = 0; i < MAX_DAY; ++i) list[i] = Prefs::GetInt(ClaimedKey(i), 0) == 1 ? 1 : 0;
}

// Repairs the flags before searching them: every slot below the progress must have been claimed,
// so at progress 3 a missing flag for slot 1 is set again, and last becomes at least 2. A result
// of 0 means either that only slot 0 is claimed or that none is.
void DailyRewardManager::GetLastDayReceivedReward(int& last) {
  const int claimed = std::min<int>(_dayProgress, MAX_DAY);
  for (int i = 0; i < claimed; ++i) {
    if (!GetDailyRewardStatus(i)) SetDailyRewardStatus(i, true);
  }
  last = 0;
  for (int i = 0; i < MAX_DAY; ++i) {
    if (GetDailyRewardStatus(i)) last = i;
  }
}

// Progress ---------------------------------------------------------------------------------------

bool DailyRewardManager::GetDailyRewardStatus(int index) {
  if (index < 0 || index >= MAX_DAY) return false;
  return listDailyRewardStatus.value()[index] == 1;
}

void DailyRewardManager::SetDailyRewardStatus(int index, bool status) {
  // Writing clamps the index, so a number past the end lands on the special slot and a negative
  // one on slot 0. GetDailyRewardStatus instead answers false for an index out of range.
  const int slot = std::clamp(index, 0, SPECIAL_PROGRESS);
  listDailyRewardStatus.value()[slot] = status ? 1 : 0;
  Prefs::SetInt(ClaimedKey(slot), status ? 1 : 0);
  Prefs::Save();
}

void DailyRewardManager::ClearWeekFlags() {
  for (int i = 0; i < MAX_DAY; ++i) {
    // Memory and storage are both tested, since either may still hold last week's flag; slots
    // already clear in both cost no save.
    if (GetDailyRewardStatus(i) || Prefs::GetInt(ClaimedKey(i), 0) != 0) SetDailyRewardStatus(i, false);
  }
}

// Progress stops at MAX_DAY. Going through CheckUpdateDayProgress stores the new value and may
// turn a finished week into the next one.
void DailyRewardManager::UpdateDayProgress() {
  _dayProgress = std::min<int>(_dayProgress + 1, MAX_DAY);
  CheckUpdateDayProgress();
}

void DailyRewardManager::SetDayProgress(int n) {
  _dayProgress = std::clamp(n, 0, MAX_DAY);
  CheckUpdateDayProgress();
}

// Tells whether nothing is left to claim at this moment. True means the player is waiting or the
// week is complete; false means some slot that is due has no claimed flag.
bool DailyRewardManager::CheckCollectAllRewardToProcessDay() {
  const int d = _dayProgress;
  if (d < 0) return true;
  const std::int64_t now = NowMs();
  // Progress 0 is ambiguous. With slot 0 unflagged it is a track ready to start; with slot 0
  // flagged it is usually a week just finished, which stays closed until the unlock date and is
  // then reopened by returning false.
  if (d == 0) {
    if (!GetDailyRewardStatus(0)) return false;
    const std::optional<std::int64_t> next = StoredDate(KEY_NEXT_UNLOCK);
    // The stored week too: the counter in memory starts at 0 with every launch.
    if (next && *next <= now && (_weekProgress > 0 || StoredWeek() > 0)) {
      LoadStatusFromStorage();
      return false;
    }
    return true;
  }
  // A lost unlock date means the next slot is due, never that the track waits for good.
  const std::int64_t next = StoredDateOrDefault(KEY_NEXT_UNLOCK);
  // Once the date has passed, the slot at the current progress counts as well. At progress 2 with
  // slots 0 and 1 claimed, n is 2 before the unlock and the answer is true; afterwards n is 3,
  // slot 2 is unclaimed and the answer is false.
  const int n = std::min(next <= now ? d + 1 : d, MAX_DAY);
  for (int i = 0; i < n; ++i) {
    if (!GetDailyRewardStatus(i)) return false;
  }
  return true;
}

void DailyRewardManager::CheckUpdateDayProgress() {
  int d = _dayProgress;
  // The week turns over only when progress is past the special slot and no flag is missing.
  // Progress then restarts at 0, and the week rises by one until it stays at MAX_WEEK. The claimed
  // flags are left set; UpdateData clears them when the new week's first slot is due.
  if (d > SPECIAL_PROGRESS && CheckCollectAllRewardToProcessDay()) {
    d = 0;
    const int w = std::min(StoredWeek() + 1, MAX_WEEK);
    _weekProgress = w;
    Prefs::SetInt(KEY_PROGRESS_WEEK, w);
  }
  _dayProgress = d;
  Prefs::SetInt(KEY_PROGRESS, d);
  Prefs::Save();
}

std::int64_t DailyRewardManager::GetNextRewardTime() const {
  const int seconds = SettingManager::GetInt(Setting::DailyRewardTime);
  Log(engine::Format("reward timespan = {0}s", seconds), _warningLevel);
  // A positive setting replaces the midnight rule: 90 gives 90,000 ms from now. The cast comes
  // before the multiplication so that a large number of seconds does not overflow int.
  if (seconds > 0) return NowMs() + static_cast<std::int64_t>(seconds) * 1000;
  return engine::Calendar::NextLocalMidnightMs();
}

void DailyRewardManager::OnClaimRewardUpdateProgress() {
  if (_dayProgress > SPECIAL_PROGRESS) {
    // This is where a special claim normally ends the week: its flag is set by now, so the check
    // can succeed and progress returns to 0.
    _allRewardsClaimed = CheckCollectAllRewardToProcessDay();
    if (_allRewardsClaimed) CheckUpdateDayProgress();
  } else {
    _allRewardsClaimed = false;
  }
  _nextUnlockDateTime = GetNextRewardTime();
  Prefs::SetString(KEY_NEXT_UNLOCK, DateText(_nextUnlockDateTime));
  Prefs::Save();
  Log("Next Unlock Time = " + engine::Calendar::ToLocal(_nextUnlockDateTime).ToString(), _warningLevel);
  OnRewardAvailabilityUpdated->Invoke();
}

// Properties -------------------------------------------------------------------------------------

void DailyRewardManager::SetAdsCoinReward(int value) {
  // Listeners hear about real changes only, so repeated ticks with the same amount stay silent.
  if (value == _adsCoinReward) return;
  _adsCoinReward = value;
  OnAdsRewardCoinChanged->Invoke(value);
}

void DailyRewardManager::SetAdsAvailable(bool value) {
  _adsAvailable = value;
  // The key is set without a save; it reaches the file with a later Prefs::Save.
  Prefs::SetInt(KEY_ADS_AVAILABILITY, value ? 1 : 0);
}

void DailyRewardManager::SetClaimCoinAvailable(bool value) {
  _claimCoinAvailable = value;
  const int s = SelectedDay();
  // Opening the coin claim also opens the video offer. Closing it keeps a video amount only while
  // ads are available and progress lies between 1 and SPECIAL_PROGRESS; otherwise the amount is
  // left as it was.
  if (value) {
    SetAdsAvailable(true);
  } else if (!_adsAvailable || _dayProgress < 1 || _dayProgress > SPECIAL_PROGRESS) {
    return;
  }
  SetAdsCoinReward(2 * COIN_REWARDS[std::min(s, SPECIAL_PROGRESS - 1)]);
}

void DailyRewardManager::SetUseDefaultCoinForSpecialReward(bool value) {
  _useDefaultCoinForSpecialReward = value;
  OnSpecialRewardUpdated->Invoke();
}

std::string DailyRewardManager::GetRewardedCatSkin() const {
  return Prefs::GetString(KEY_CLAIMED_SPECIAL_REWARD, CLAIM_SPECIAL_REWARD_COINS);
}

// Claims -----------------------------------------------------------------------------------------

bool DailyRewardManager::RefuseClaim(int slot, const char* what) const {
  const char* why = nullptr;
  if (!_initiated) {
    why = "the track is still loading";
  } else if (claimPending_) {
    why = "a video claim is pending";
  } else if (slot < SPECIAL_PROGRESS ? !_claimCoinAvailable : !_claimSpecialAvailable) {
    why = "the slot is not claimable now";
  } else if (GetDailyRewardStatus(slot)) {
    why = "the slot is already claimed";
  } else if (slot < SPECIAL_PROGRESS && slot != _dayProgress) {
    why = "it is not the slot due";
  }
  if (!why) return false;
  Log(engine::Format("DailyReward: {0} of slot {1} refused: {2}", what, slot, why), _warningLevel);
  return true;
}

void DailyRewardManager::OnClaimCoinClicked(std::function<void(int)> onClaimed) {
  const int s = std::min(SelectedDay(), SPECIAL_PROGRESS - 1);
  if (RefuseClaim(s, "claim")) return;
  SetClaimCoinAvailable(false);
  // Progress moves on before the slot's flag is set; OnClaimRewardUpdateProgress needs both done
  // when it works out the next unlock.
  UpdateDayProgress();
  Log("_dayProgress = " + std::to_string(_dayProgress.value()), _warningLevel);
  SetDailyRewardStatus(s, true);
  _claimCoinReward = COIN_REWARDS[s];
  if (_claimCoinReward == 0) {
    Log("There is nothing to claim", LogLevel::Error);
    return;
  }
  AnalyticsManager::LogDailyRewardClaim("coin", std::to_string(_claimCoinReward));
  CurrencyManager::AddCurrency(CurrencyType::Coin, _claimCoinReward, false, CurrencyEarnLocation::daily_reward_free);
  OnClaimRewardUpdateProgress();
  OnRewardClaimed->Invoke();
  if (onClaimed) onClaimed(_claimCoinReward);
}

void DailyRewardManager::OnAdsBtnClicked(std::function<void(bool, int)> onResult, std::function<void()> onVideoStart) {
  const int s = std::min(SelectedDay(), SPECIAL_PROGRESS - 1);
  if (RefuseClaim(s, "double claim")) {
    if (onResult) onResult(false, 0);
    return;
  }
  // Set before the video is requested so that every claim is refused until the callback clears it;
  // otherwise the same slot could be paid twice.
  claimPending_ = true;
  engine::Ref<DailyRewardManager> self(this);
  AdsManager::ShowRewardVideo(
      RewardType::double_daily_reward, "day " + std::to_string(_dayProgress.value()),
      [self, s, onResult = std::move(onResult)](bool success) {
        // The manager may be gone by the time the video ends, in which case nothing is paid and
        // onResult is not called.
        DailyRewardManager* m = self.Get();
        if (!m) return;
        m->claimPending_ = false;
        // The slot may have been claimed while the video played (another route, a reset).
        if (!success || m->GetDailyRewardStatus(s) || s != std::min(SelectedDay(), SPECIAL_PROGRESS - 1)) {
          if (success) m->Log("DailyReward: the double claim's slot changed during the video", LogLevel::Error);
          if (onResult) onResult(false, 0);
          return;
        }
        m->SetClaimCoinAvailable(false);
        m->UpdateDayProgress();
        m->Log("_dayProgress = " + std::to_string(_dayProgress.value()), m->_warningLevel);
        SetDailyRewardStatus(s, true);
        m->Log(engine::Format("_claim coin = {0}, _ads coin = {1}", m->_claimCoinReward, m->_adsCoinReward),
               m->_warningLevel);
        // Set explicitly because SetClaimCoinAvailable(false) returns early at progress 0 and
        // would leave the single amount from UpdateData. A slot worth 50 coins pays 100 here, in
        // place of the free claim and not on top of it.
        m->SetAdsCoinReward(2 * COIN_REWARDS[s]);
        AnalyticsManager::LogDailyRewardDouble("coin");
        CurrencyManager::AddCurrency(CurrencyType::Coin, m->_adsCoinReward, false, CurrencyEarnLocation::double_coin);
        m->OnClaimRewardUpdateProgress();
        OnRewardClaimed->Invoke();
        if (onResult) onResult(true, m->_adsCoinReward);
      },
      kVideoWaitSeconds, std::move(onVideoStart));
}

void DailyRewardManager::OnClaimSpecialRewardBtnClicked(std::function<void(int, bool)> onClaimed) {
  if (RefuseClaim(SPECIAL_PROGRESS, "special claim")) return;
  // The special flag is still unset at this point, so the week cannot turn over inside this call.
  // It waits for OnClaimRewardUpdateProgress, after the reward has been given.
  UpdateDayProgress();
  Log("_dayProgress = " + std::to_string(_dayProgress.value()), _warningLevel);
  SetDailyRewardStatus(SPECIAL_PROGRESS, true);
  ClaimSpecialReward();
  OnClaimRewardUpdateProgress();
  _claimSpecialAvailable = false;
  OnRewardClaimed->Invoke();
  // Progress is read after the possible turnover, so a claim that completed the week reports 0.
  if (onClaimed) onClaimed(_dayProgress, _useDefaultCoinForSpecialReward);
  OnTick();
}

void DailyRewardManager::ClaimSpecialReward() {
  const auto payCoins = [] {
    AnalyticsManager::LogDailyRewardClaim("coin", std::to_string(COIN_SPECIAL_REWARD_AMOUNT));
    CurrencyManager::AddCurrency(CurrencyType::Coin, COIN_SPECIAL_REWARD_AMOUNT, false,
                                 CurrencyEarnLocation::daily_reward_free);
  };
  if (_useDefaultCoinForSpecialReward) {
    payCoins();
    Prefs::SetString(KEY_CLAIMED_SPECIAL_REWARD, CLAIM_SPECIAL_REWARD_COINS);
    Prefs::Save();
    return;
  }
  const CharacterDataPtr cat = _specialRewardCatSkin;
  if (!cat) {
    payCoins();
    return;
  }
  // A cat the player already owns is neither logged nor unlocked again, but it still becomes a
  // current character below.
  if (!ShopManager::IsItemUnlocked(*cat)) {
    AnalyticsManager::LogDailyRewardClaim("skin", cat->id);
    ShopManager::UnlockItem(*cat, true, true);
  }
  bool isLeft = false;
  ShopManager::UpdateCurrentCharacter(cat, isLeft, ShopManager::CatIndex::None);
  ShopManager::SetCurrentCharacter(cat, isLeft);
  Prefs::SetString(KEY_CLAIMED_SPECIAL_REWARD, cat->id);
  Prefs::Save();
}

void DailyRewardManager::OnCoinClaim(engine::Transform* source, int amount) {
  OnCoinRewardClaimEvent->Invoke(source, amount);
}

// Tick -------------------------------------------------------------------------------------------

void DailyRewardManager::OnTick() {
  if (!_initiated) return;
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine) return;
  const StatesManager::GameState state = machine->GAMESTATE();
  // Ticks in other game states are ignored; the track catches up on the first tick back in one of
  // these.
  if (state != StatesManager::GameState::Home && state != StatesManager::GameState::ActionPhase) return;
  UpdateData();
}

// Recomputes everything claimable from progress, flags and time: a completed week closes all, a
// wait closes the claims but may keep the video offer, and otherwise the due slot opens. At
// progress 2, waiting shows the video amount of slot 1, and after the unlock slot 2 becomes
// claimable.
void DailyRewardManager::UpdateData() {
  const int d = _dayProgress;
  _allRewardsClaimed = d > SPECIAL_PROGRESS && CheckCollectAllRewardToProcessDay();
  if (_allRewardsClaimed) {
    SetClaimCoinAvailable(false);
    _claimSpecialAvailable = false;
    SetAdsAvailable(false);
    _claimCoinReward = 0;
    SetAdsCoinReward(0);
    OnRewardAvailabilityUpdated->Invoke();
    return;
  }
  const std::int64_t now = NowMs();
  const bool allClaimedSoFar = CheckCollectAllRewardToProcessDay();
  if (now < _nextUnlockDateTime && allClaimedSoFar) {
    SetClaimCoinAvailable(false);
    _claimSpecialAvailable = false;
    _claimCoinReward = 0;
    SetAdsCoinReward(0);
    SetAdsAvailable(Prefs::GetInt(KEY_ADS_AVAILABILITY, 1) == 1);
    // The amount belongs to the slot claimed last, one below the progress, hence d - 1 and the
    // lower limit of 1.
    if (_adsAvailable && d >= 1 && d <= SPECIAL_PROGRESS) SetAdsCoinReward(COIN_REWARDS[d - 1]);
    return;
  }
  // Reached at or after the unlock, or while a slot is still owed. From SPECIAL_PROGRESS on the
  // special slot is the one due, and its stored flag decides whether it may be claimed.
  if (allClaimedSoFar || d > SPECIAL_PROGRESS - 1) {
    if (d < SPECIAL_PROGRESS) return;
    SetAdsAvailable(false);
    if (Prefs::GetInt(KEY_CLAIMED_SPECIAL, 0) == 0) _claimSpecialAvailable = true;
    _claimCoinReward = 0;
    SetAdsCoinReward(0);
  } else {
    // The first slot of a new week is due: last week's flags go, whoever shows the track.
    if (d == 0) ClearWeekFlags();
    SetClaimCoinAvailable(true);
    SetAdsAvailable(true);
    _claimSpecialAvailable = false;
    _claimCoinReward = COIN_REWARDS[d];
    // Comes after SetClaimCoinAvailable(true), which puts double the selected slot's coins here;
    // the single amount of the due slot has to win.
    SetAdsCoinReward(COIN_REWARDS[d]);
  }
  if (StoredDateOrDefault(KEY_NEXT_UNLOCK) <= now) UpdateSpecialReward();
}

// Chooses the special slot's prize. A cat already on offer stays as long as it is locked, so the
// prize does not change under the player; otherwise the stored week picks one.
void DailyRewardManager::UpdateSpecialReward() {
  _allRewardsClaimed = _dayProgress > SPECIAL_PROGRESS && CheckCollectAllRewardToProcessDay();
  if (_allRewardsClaimed) return;
  CharacterDataPtr offered = _specialRewardCatSkin;
  if (offered && !ShopManager::IsItemUnlocked(*offered)) {
    OnSpecialRewardUIUpdated->Invoke(offered, _dayProgress == SPECIAL_PROGRESS && _claimSpecialAvailable);
    return;
  }
  const std::vector<CharacterDataPtr> cats = ShopManager::GetDailyRewardCharacters();
  const int w = StoredWeek();
  // The catalogue is meant to hold three daily-reward cats; a bundle may leave fewer.
  const auto at = [&cats](int index) -> CharacterDataPtr {
    if (index >= 0 && index < static_cast<int>(cats.size())) return cats[index];
    GameSystem::Log(engine::Format("DailyReward: no daily-reward cat at position {0}; the slot pays coins", index),
                    LogLevel::Warning);
    return nullptr;
  };
  const auto owned = [](const CharacterDataPtr& cat) { return cat && ShopManager::IsItemUnlocked(*cat); };
  offered = at(w);
  // With the special slot claimed, an owned cat simply ends the offer. Unclaimed, an owned or
  // absent cat is replaced by the one at MAX_WEEK, and if that is owned or absent as well, the
  // slot pays coins.
  if (Prefs::GetInt(KEY_CLAIMED_SPECIAL, 0) == 1) {
    if (owned(offered)) offered = nullptr;
  } else if (owned(offered) || !offered) {
    offered = at(MAX_WEEK);
    if (owned(offered)) offered = nullptr;
  }
  _specialRewardCatSkin = offered;
  SetUseDefaultCoinForSpecialReward(!offered);
}

// Popup bookkeeping and stored state --------------------------------------------------------------

void DailyRewardManager::SetShowDate() {
  const engine::DateTime today = GameSystem::TimeNow();
  const std::string t = DateText(today);
  const std::optional<std::int64_t> todayMidnight = ParseDate(t);
  const std::optional<std::int64_t> next = StoredDate(KEY_NEXT_UNLOCK);
  // An unlock date at least 24 hours behind today's midnight is pulled up to today: with 03/01
  // stored and 03/04 today, 03/04 is written. A future date is left alone.
  if (next && todayMidnight && *todayMidnight - *next >= kDayMs) Prefs::SetString(KEY_NEXT_UNLOCK, t);
  _dayProgress = StoredDayProgress();
  if (_dayProgress == 0) ResetDailyRewardData();
  UpdateProgressCharacter();
  // Written after the possible reset, which deletes this key; in the other order CheckTodayShow
  // would stay true after the popup was shown.
  Prefs::SetString(KEY_LAST_SHOW, t);
  Prefs::Save();
}

void DailyRewardManager::UpdateProgressCharacter() {
  // Counts days across weeks, starting from 1. If MAX_DAY is 5, week 1 at progress 2 gives 1 * 5 +
  // 2 + 1 = 8, or 7 while the next slot is still locked. Each daily-reward cat receives this
  // number as its progression.
  int n = StoredWeek() * MAX_DAY + StoredDayProgress() + 1;
  const std::optional<std::int64_t> next = StoredDate(KEY_NEXT_UNLOCK);
  if (next && *next > NowMs()) --n;
  Prefs::SetInt(KEY_CLAIMED_DAY, n);
  for (const CharacterDataPtr& cat : ShopManager::GetDailyRewardCharacters()) {
    if (cat) ShopManager::SetProgression(*cat, n);
  }
  Prefs::Save();
}

// True until SetShowDate has stored today's local date, so it turns true again when the date
// changes.
bool DailyRewardManager::CheckTodayShow() {
  return DateText(GameSystem::TimeNow()) != Prefs::GetString(KEY_LAST_SHOW, DEFAULT_DAY);
}

bool DailyRewardManager::CheckDailyRewardAvailability() {
  if (SongManager::isTutorial) return false;
  if (Prefs::GetInt(kSkinsTutorialPassed, 0) != 1) return false;
  const DailyRewardManager* m = instance.Get();
  return m && (m->_claimCoinAvailable || m->_claimSpecialAvailable);
}

void DailyRewardManager::InvokePopupClosed() {
  OnPopupClosed->Invoke();
}

void DailyRewardManager::InvokeOnDailyRewardAvailable() {
  OnDailyRewardAvailable->Invoke();
}

// Clears one week's stored claims and popup marks but keeps progress, week and unlock date. The
// flags in memory are not touched.
void DailyRewardManager::ResetDailyRewardData() {
  for (int i = 0; i < MAX_DAY; ++i) Prefs::DeleteKey(ClaimedKey(i));
  for (const std::string& key : {KEY_SELECTED_DAY, KEY_ADS_AVAILABILITY, KEY_CLAIMED_SPECIAL_REWARD, KEY_LAST_SHOW}) {
    Prefs::DeleteKey(key);
  }
  Prefs::DeleteKey(SettingManager::Key(Setting::DailyRewardTime));
  Prefs::Save();
}

void DailyRewardManager::ClearDailyReWardData() {
  for (int i = 0; i < MAX_DAY; ++i) Prefs::DeleteKey(ClaimedKey(i));
  for (const std::string& key : {KEY_PROGRESS, KEY_PROGRESS_WEEK, KEY_SELECTED_DAY, KEY_ADS_AVAILABILITY,
                                 KEY_NEXT_UNLOCK, KEY_LAST_SHOW, KEY_CLAIMED_DAY, KEY_CLAIMED_SPECIAL_REWARD}) {
    Prefs::DeleteKey(key);
  }
  Prefs::DeleteKey(SettingManager::Key(Setting::DailyRewardTime));
  // Reloaded after the deletions so that the flags in memory read as unclaimed too.
  LoadStatusFromStorage();
  const std::string left = SettingManager::Key(Setting::LeftCharacter);
  const std::string right = SettingManager::Key(Setting::RightCharacter);
  for (const CharacterDataPtr& cat : ShopManager::GetDailyRewardCharacters()) {
    if (!cat) continue;
    ShopManager::DeleteProgression(cat->id);
    ShopManager::ClearUnlockedItem(*cat);
    for (const std::string& side : {left, right}) {
      // A cat that has just been locked again must not remain selected on either side.
      if (Prefs::GetString(side, "") == cat->id) Prefs::DeleteKey(side);
    }
  }
  Prefs::Save();
}

// Moves the stored track back by a day. An unlock date of 03/10 becomes 03/09 and the last show
// becomes 03/08, so both differ from the original day. Without a stored unlock date nothing
// changes.
void DailyRewardManager::BackOnnDayUnLockDailyReward() {
  const std::optional<std::int64_t> next = StoredDate(KEY_NEXT_UNLOCK);
  if (!next) return;
  // Noon keeps a daylight-saving change from landing on the wrong date.
  const std::int64_t dayBefore = *next - kDayMs + kDayMs / 2;
  Prefs::SetString(KEY_NEXT_UNLOCK, DateText(dayBefore));
  Prefs::SetString(KEY_LAST_SHOW, DateText(dayBefore - kDayMs));
  Prefs::Save();
}
