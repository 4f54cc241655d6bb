/*
 * Shows the daily reward week and turns taps into claims, while DailyRewardManager decides what is
 * available and pays out. A refresh reads the manager, gives each cell its look, then sets the
 * countdown and buttons from those looks, so the cells must be drawn first. It runs on show, on
 * the manager's events and when a tick finds the availability changed. Claims pass a callback to
 * the manager, which plays the coin effect and updates the buttons. The selected day travels
 * through PlayerPrefs, and a pending claim blocks further coin and ad claims.
 */
#include "ui/DailyRewardPopup.h"

#include <cstdio>

#include "economy/DailyRewardManager.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "ui/ButtonBase.h"
#include "ui/DailyRewardCells.h"
#include "ui/localization/LocalizedText.h"

using Prefs = engine::PlayerPrefs;
using Manager = DailyRewardManager;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
  if (T* c = component.Get()) c->gameObject()->SetActive(shown);
}

// A missing entry falls back to DEFAULT_DAY. A date that cannot be parsed counts as not passed,
// and the exact unlock moment counts as passed.
bool NextUnlockPassed() {
  const std::optional<std::int64_t> next =
      Manager::ParseDate(Prefs::GetString(Manager::KEY_NEXT_UNLOCK, Manager::DEFAULT_DAY));
  return next && *next <= GameSystem::TimeNow().unixMs;
}

bool SpecialClaimed() {
  return Prefs::GetInt(Manager::KEY_CLAIMED_SPECIAL, 0) == 1;
}

}  // namespace

// Gives null for a slot out of range as well as for an empty reference, so callers need a single
// check.
RewardUI* DailyRewardPopup::Cell(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(_rewardUIs.size())) return nullptr;
  return _rewardUIs[slot].Get();
}

void DailyRewardPopup::Show(std::function<void()> onShown, std::function<void()> onClosed) {
  Popup::Show(std::move(onShown), std::move(onClosed));
  AnalyticsManager::LogDailyRewardShow();
  UpdateDataFromManager(true);
  // While something is claimable, the refresh shows the button group but does not choose among its
  // buttons; that happens here, from the cell looks just drawn.
  ChangeButtonStatus();
  ShowLoading(false);
}

// Listeners hear of the closing after the base class has handled it.
void DailyRewardPopup::Hide() {
  Popup::Hide();
  Manager::InvokePopupClosed();
}

void DailyRewardPopup::OnEnable() {
  CountdownManager::AddListener(this);
  Manager::OnRewardAvailabilityUpdated->Add([this] { UpdateDataFromManager(false); }, this);
  Manager::OnAdsRewardCoinChanged->Add([this](int coins) { UpdateAdsText(coins); }, this);
  Manager::OnSpecialRewardUIUpdated->Add(
      [this](const std::shared_ptr<CharacterData>& cat, bool available) { UpdateSpecialCatSkin(cat, available); },
      this);
  // Draws the time at once instead of leaving the old text until the next tick.
  OnTick();
}

void DailyRewardPopup::OnDisable() {
  CountdownManager::RemoveListener(this);
  Manager::OnRewardAvailabilityUpdated->RemoveOwner(this);
  Manager::OnAdsRewardCoinChanged->RemoveOwner(this);
  Manager::OnSpecialRewardUIUpdated->RemoveOwner(this);
}

void DailyRewardPopup::OnDestroy() {
  CountdownManager::RemoveListener(this);
  // Stops the delayed close that a cat claim may have scheduled under this popup's id.
  engine::Tweens::Kill(engine::TweenId(this));
  Popup::OnDestroy();
}

void DailyRewardPopup::Start() {
  engine::Ref<DailyRewardPopup> self(this);
  for (const engine::Ref<RewardUI>& cell : _rewardUIs) {
    if (RewardUI* c = cell.Get()) {
      // Tapping a cell takes the same path as the coin button; the cell has stored its slot as the
      // selected day by then.
      c->onClick = [self] {
        if (DailyRewardPopup* p = self.Get()) p->OnClaimCoinClicked();
      };
    }
  }
}

void DailyRewardPopup::OnXBtnClicked() {
  Hide();
}

// Logs a cancel only when a coin or special reward is left unclaimed; OnXBtnClicked closes without
// logging.
void DailyRewardPopup::OnCloseButtonClicked() {
  const Manager* m = Manager::instance.Get();
  if (m && (m->ClaimCoinAvailable() || m->ClaimSpecialAvailable())) AnalyticsManager::LogDailyRewardCancel();
  Hide();
}

// Countdown --------------------------------------------------------------------------------------

std::string DailyRewardPopup::FormatTimeLeft(std::int64_t spanMs) {
  // Like a time span's "hh\:mm\:ss": whole seconds of the span, days and sign dropped.
  std::int64_t seconds = (spanMs < 0 ? -spanMs : spanMs) / 1000;
  // For a span of -90061000 ms there are 90061 seconds: 25 hours wrap to 1, 1501 minutes to 1, and
  // 1 second is left, giving "01:01:01".
  const int hours = static_cast<int>((seconds / 3600) % 24);
  const int minutes = static_cast<int>((seconds / 60) % 60);
  const int secs = static_cast<int>(seconds % 60);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
  return text;
}

void DailyRewardPopup::OnTick() {
  const Manager* m = Manager::instance.Get();
  if (!m) return;
  // The span is now minus the unlock, so it is negative while the player still waits.
  UpdateTimeLeft(GameSystem::TimeNow().unixMs - m->NextUnlockDateTime());
  // A popup left open past an unlock offers the new slot.
  if (IsVisible() && (m->ClaimCoinAvailable() != drawnCoin_ || m->ClaimSpecialAvailable() != drawnSpecial_)) {
    // The refresh stores the new availability, so the following ticks do not redraw until it
    // changes again.
    UpdateDataFromManager(false);
  }
}

void DailyRewardPopup::UpdateTimeLeft(std::int64_t spanMs) {
  const std::string text = FormatTimeLeft(spanMs);
  if (LocalizedText* t = _timeLeftText.Get()) {
    t->SetTextLocalized(text);
    // The clock beside it says "until the next unlock"; past the unlock it would count up.
    if (engine::GameObject* holder = t->gameObject()->parent(); holder && holder != window.Get()) {
      // The check for window keeps this from switching off the popup's own window when the text
      // sits directly in it.
      holder->SetActive(spanMs < 0);
    }
  }
  const Manager* m = Manager::instance.Get();
  // Once the whole week is claimed, this label is no longer overwritten with the time.
  if (LocalizedText* t = countDownTime.Get(); t && !(m && m->AllRewardsClaimed())) t->SetTextLocalized(text);
}

void DailyRewardPopup::ShowLoading(bool isLoading) {
  SetShown(iconVideo, !isLoading);
  SetShown(iconLoading, isLoading);
}

// Returns true when no cell is Missed, and false as soon as one is. Callers use the result as a
// condition for opening a slot or the special reward.
bool DailyRewardPopup::CheckMissedDailyReward() const {
  for (const engine::Ref<RewardUI>& cell : _rewardUIs) {
    if (const RewardUI* c = cell.Get(); c && c->GetCurrentRewardUIState() == RewardUI::RewardUIState::Missed) {
      return false;
    }
  }
  return true;
}

void DailyRewardPopup::UpdateSpecialCatSkin(const std::shared_ptr<CharacterData>& cat, bool) {
  if (SpecialRewardUI* special = _specialReward.Get()) special->UpdateCatSkinImage(cat);
}

// The source may be null when the cell or button is gone; it is passed on as it is.
void DailyRewardPopup::ActivateCoinEffect(engine::Transform* source, int amount) {
  if (Manager* m = Manager::instance.Get()) m->OnCoinClaim(source, amount);
}

// Refresh ----------------------------------------------------------------------------------------

void DailyRewardPopup::UpdateDataFromManager(bool showDaily) {
  Manager* m = Manager::instance.Get();
  Manager::SetShowDate();
  if (!m) {
    GameSystem::Log("DailyRewardPopup: no daily reward manager", _warningLevel);
    return;
  }
  // Runs before the availability is read, so whatever it changes is part of this refresh.
  if (showDaily) m->OnShowDailyReward();
  // These two record what is on screen; OnTick compares them with the manager to notice an unlock.
  drawnCoin_ = m->ClaimCoinAvailable();
  drawnSpecial_ = m->ClaimSpecialAvailable();
  const bool unlockPassed = NextUnlockPassed();
  for (int i = 0; i < static_cast<int>(Manager::COIN_REWARDS.size()); ++i) {
    RewardUI* cell = Cell(i);
    if (!cell) {
      GameSystem::Log("Ui is null", _warningLevel);
      continue;
    }
    cell->Initiate(i + 1, Manager::COIN_REWARDS[i]);
    // A claimed slot is settled first. Of the rest, only the slot at DayProgress can open, and it
    // also needs an available coin claim, a passed unlock time and no Missed cell; otherwise it is
    // locked.
    if (Manager::GetDailyRewardStatus(i)) {
      cell->ChangeToClaimed();
    } else if (i == m->DayProgress() && m->ClaimCoinAvailable() && unlockPassed && CheckMissedDailyReward()) {
      cell->ChangeToAvailable();
      Prefs::SetInt(Manager::KEY_SELECTED_DAY, i);
    } else {
      cell->ChangeToLocked();
    }
  }
  if (SpecialRewardUI* special = _specialReward.Get()) {
    const std::shared_ptr<CharacterData> offered = m->GetSpecialRewardSkin();
    if (m->ClaimSpecialAvailable() && !SpecialClaimed() && CheckMissedDailyReward()) {
      // The pictures are set before the state, because the claimed look takes its animated cat
      // from the last one handed over.
      if (offered) special->UpdateCatSkinImage(offered);
      special->ChangeToAvailable();
    } else if (m->AllRewardsClaimed()) {
      if (offered) special->UpdateCatSkinImage(offered);
      const std::string rewarded = m->GetRewardedCatSkin();
      // The marker for coins means no cat was given. Otherwise the cat already won replaces the
      // one now on offer, and if its id is not found the offered one stays.
      if (rewarded != Manager::CLAIM_SPECIAL_REWARD_COINS) {
        if (std::shared_ptr<CharacterData> cat = ShopManager::GetItemDataById(rewarded))
          special->UpdateCatSkinImage(cat);
      }
      // The popup and the manager stay on the ticker: an app left open past midnight offers the
      // next week.
      special->ChangeToClaimed();
    } else {
      if (offered) special->UpdateCatSkinImage(offered);
      special->ChangeToLocked();
    }
    // The special reward can be claimed while other slots are still open; the saved flag then
    // overrides the look chosen above.
    if (SpecialClaimed()) special->ChangeToClaimed();
  }
  Prefs::Save();
  // A claim moves the unlock: the countdown shows the new one at once, not at the next tick.
  UpdateTimeLeft(GameSystem::TimeNow().unixMs - m->NextUnlockDateTime());
  // The order matters: UpdateStatus may switch buttons on, and ApplyPendingClaim then takes them
  // away again if a claim is under way.
  UpdateStatus();
  ApplyPendingClaim();
}

// Buttons ----------------------------------------------------------------------------------------

void DailyRewardPopup::ShowButton(const engine::Ref<ButtonExtended>& button, bool shown) {
  SetShown(button, shown);
}

// SetInteractable also sets isEnabled, so the value passed to it last is the one that stays. The
// calls in this popup pass the same value for both.
void DailyRewardPopup::SetButton(const engine::Ref<ButtonExtended>& button, bool interactable, bool enabled) {
  ButtonExtended* b = button.Get();
  if (!b) return;
  b->SetEnabled(enabled);
  b->SetInteractable(interactable);
}

// With something to claim or everything claimed, the countdown is hidden. Otherwise it is shown,
// and the player is waiting for the next unlock.
void DailyRewardPopup::UpdateStatus() {
  const Manager* m = Manager::instance.Get();
  if (!m) return;
  const bool claimable = m->ClaimCoinAvailable() || m->ClaimSpecialAvailable();
  if (claimable || m->AllRewardsClaimed()) {
    SetShown(countDownTime, false);
    if (m->AllRewardsClaimed()) {
      GameSystem::Log("Status text all claimed.", _warningLevel);
      ChangeButtonStatus();
    } else {
      SetShown(_buttons, true);
      SetShown(confirmButton, false);
    }
    return;
  }
  SetShown(countDownTime, true);
  ChangeButtonStatus();
  if (!Manager::CheckCollectAllRewardToProcessDay()) {
    // ChangeButtonStatus may just have switched the coin button on. Nothing can be claimed before
    // the unlock, so it goes off while the ad button stays usable.
    SetButton(_claimCoinBtn, false, false);
    SetButton(_adsBtn, true, true);
  }
}

// Chooses the buttons by priority: confirm alone when the day's rewards are collected, then the
// special claim, then the first open cell. The chosen reward is also saved as the selected day, so
// the buttons and the next claim agree.
void DailyRewardPopup::ChangeButtonStatus() {
  const Manager* m = Manager::instance.Get();
  if (Manager::CheckCollectAllRewardToProcessDay()) {
    SetShown(_buttons, false);
    SetShown(confirmButton, true);
    return;
  }
  SetShown(_buttons, true);
  SetShown(confirmButton, false);
  if (m && m->ClaimSpecialAvailable() && !SpecialClaimed() && CheckMissedDailyReward()) {
    ShowButton(_claimCoinBtn, false);
    ShowButton(_adsBtn, false);
    ShowButton(_claimCatBtn, true);
    SetButton(_claimCatBtn, true, true);
    Prefs::SetInt(Manager::KEY_SELECTED_DAY, Manager::SPECIAL_PROGRESS);
    Prefs::Save();
    return;
  }
  // Two passes put Available ahead of Missed, whatever the slot order: with slot 1 Missed and slot
  // 3 Available, slot 3 is selected.
  for (RewardUI::RewardUIState wanted : {RewardUI::RewardUIState::Available, RewardUI::RewardUIState::Missed}) {
    for (const engine::Ref<RewardUI>& ref : _rewardUIs) {
      const RewardUI* cell = ref.Get();
      if (!cell || cell->GetCurrentRewardUIState() != wanted) continue;
      ShowButton(_claimCatBtn, false);
      ShowButton(_adsBtn, true);
      SetButton(_adsBtn, true, true);
      const bool catOffered = m && m->GetSpecialRewardSkin();
      // A Missed cell offers the plain coin claim only when no special cat is on offer; otherwise
      // the ad button stands alone.
      ShowButton(_claimCoinBtn, wanted == RewardUI::RewardUIState::Available || !catOffered);
      SetButton(_claimCoinBtn, true, true);
      Prefs::SetInt(Manager::KEY_SELECTED_DAY, cell->GetDayProcessRewardUI());
      Prefs::Save();
      ApplyPendingClaim();
      return;
    }
  }
  // No cell is open here, so which buttons are visible is left as it was and only their use is
  // restored.
  SetButton(_adsBtn, true, true);
  SetButton(_claimCoinBtn, true, true);
  ApplyPendingClaim();
}

// Call it after anything that switches buttons on. Without a pending claim it gives the open cells
// back but leaves the coin and ad buttons to the caller.
void DailyRewardPopup::ApplyPendingClaim() {
  const Manager* m = Manager::instance.Get();
  const bool pending = m && m->IsClaimPending();
  for (const engine::Ref<RewardUI>& ref : _rewardUIs) {
    if (RewardUI* cell = ref.Get()) cell->SetClickable(!pending);
  }
  if (!pending) return;
  SetButton(_claimCoinBtn, false, false);
  if (ButtonExtended* ads = _adsBtn.Get()) ads->SetInteractable(false);
}

// Claims -----------------------------------------------------------------------------------------

bool DailyRewardPopup::TakeClick() {
  if (isButtonClick) return false;
  isButtonClick = true;
  // An older timer may still run, because OnClaimCoinClicked can clear the flag early. Left alone,
  // it would end the new click's block too soon.
  engine::StopRoutine(rearm_);
  rearm_ = engine::StartRoutine(this, Rearm());
  return true;
}

engine::Routine DailyRewardPopup::Rearm() {
  co_await engine::WaitForSeconds(kClickRearmSeconds);
  isButtonClick = false;
}

void DailyRewardPopup::OnClaimCoinClicked() {
  if (!TakeClick()) return;
  Manager* m = Manager::instance.Get();
  if (!m) return;
  if (m->IsClaimPending()) {
    GameSystem::Log("DailyRewardPopup: a claim is already on its way", _warningLevel);
    return;
  }
  // The slot is fixed at the moment of the tap, so the coins start from that cell even if the
  // selection changes before the answer comes.
  const int s = Manager::SelectedDay();
  if (RewardUI* cell = Cell(s); cell && cell->GetCurrentRewardUIState() == RewardUI::RewardUIState::Missed) {
    // OnAdsBtnClicked takes a click of its own; with the flag still set it would return at once
    // and no ad would start.
    isButtonClick = false;
    OnAdsBtnClicked();
    return;
  }
  engine::Ref<DailyRewardPopup> self(this);
  m->OnClaimCoinClicked([self, s](int amount) {
    DailyRewardPopup* p = self.Get();
    if (!p) return;
    RewardUI* cell = p->Cell(s);
    p->ActivateCoinEffect(cell ? &cell->transform() : nullptr, amount);
    Manager::UpdateProgressCharacter();
    p->ChangeButtonStatus();
  });
}

void DailyRewardPopup::OnAdsBtnClicked() {
  if (!TakeClick()) return;
  Manager* m = Manager::instance.Get();
  if (!m) return;
  ShowLoading(true);
  engine::Ref<DailyRewardPopup> self(this);
  m->OnAdsBtnClicked(
      [self](bool success, int coins) {
        DailyRewardPopup* p = self.Get();
        if (!p) return;
        p->ShowLoading(false);
        // ApplyPendingClaim switched the button off when the ad was requested; it returns on
        // success and failure alike, so a failed ad can be tried again.
        if (ButtonExtended* ads = p->_adsBtn.Get()) ads->SetInteractable(true);
        if (success) {
          SetShown(p->_statusText, true);
          ButtonExtended* ads = p->_adsBtn.Get();
          p->ActivateCoinEffect(ads ? &ads->transform() : nullptr, coins);
          Manager::UpdateProgressCharacter();
        }
        // A failure gives the claim button and the cell back as well.
        p->ChangeButtonStatus();
        p->ApplyPendingClaim();
      },
      [self] {
        if (DailyRewardPopup* p = self.Get()) p->ShowLoading(false);
      });
  // While the video loads and plays, no claim of any kind is taken.
  ApplyPendingClaim();
}

void DailyRewardPopup::OnClaimCatBtnClicked() {
  Manager* m = Manager::instance.Get();
  if (!m) return;
  // Stored before the request, so the special slot is the selected day while the manager handles
  // the claim.
  Prefs::SetInt(Manager::KEY_SELECTED_DAY, Manager::SPECIAL_PROGRESS);
  Prefs::Save();
  engine::Ref<DailyRewardPopup> self(this);
  m->OnClaimSpecialRewardBtnClicked([self](int, bool paidCoins) {
    DailyRewardPopup* p = self.Get();
    if (!p) return;
    if (SpecialRewardUI* special = p->_specialReward.Get()) special->ChangeToClaimed();
    p->ShowButton(p->_claimCatBtn, false);
    SetShown(p->_statusText, true);
    if (paidCoins) {
      ButtonExtended* button = p->_claimCatBtn.Get();
      p->ActivateCoinEffect(button ? &button->transform() : nullptr, Manager::COIN_SPECIAL_REWARD_AMOUNT);
    } else {
      // A cat has no coin effect to play, so the popup closes itself after a moment. The id ties
      // the call to the popup, letting OnDestroy cancel it.
      engine::Tweens::DelayedCall(
          kCloseAfterCatSeconds,
          [self] {
            // The player may have closed the popup already; hiding it again would announce the
            // closing twice.
            if (DailyRewardPopup* popup = self.Get(); popup && popup->IsVisible()) popup->Hide();
          },
          true)
          .SetId(engine::TweenId(p));
    }
    Manager::UpdateProgressCharacter();
    p->ChangeButtonStatus();
  });
}
