#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/CountdownManager.h"
#include "engine/routine/Routine.h"
#include "shell/LogLevel.h"
#include "ui/Popup.h"

class ButtonExtended;
class CharacterData;
class DailyRewardManager;
class LocalizedText;
class RewardUI;
class SpecialRewardUI;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The week of the daily reward track: four coin cells, the special cell, a countdown to the next
// unlock and the claim buttons. Every claim goes to the manager; the popup redraws from the
// manager's state and events.
class DailyRewardPopup : public Popup, public CountdownListener {
 public:
  // A second claim tap within this much game time is ignored.
  static constexpr float kClickRearmSeconds = 0.5f;
  // After a cat is claimed the popup closes by itself this much real time later.
  static constexpr float kCloseAfterCatSeconds = 1.0f;

  engine::Ref<LocalizedText> title;
  std::vector<engine::Ref<RewardUI>> _rewardUIs;
  engine::Ref<ButtonExtended> _claimCoinBtn;
  engine::Ref<ButtonExtended> _adsBtn;
  engine::Ref<ButtonExtended> _claimCatBtn;
  engine::Ref<LocalizedText> _timeLeftText;
  engine::Ref<LocalizedText> countDownTime;
  engine::Ref<engine::GameObject> _statusText;
  engine::Ref<SpecialRewardUI> _specialReward;
  engine::Ref<engine::GameObject> _buttons;
  engine::Ref<engine::GameObject> confirmButton;
  engine::Ref<engine::GameObject> iconVideo;
  engine::Ref<engine::GameObject> iconLoading;
  LogLevel _debugLevel = LogLevel::Debug;
  LogLevel _warningLevel = LogLevel::Warning;
  bool isButtonClick = false;

  void Show(std::function<void()> onShown = nullptr, std::function<void()> onClosed = nullptr) override;
  void Hide() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  void OnXBtnClicked();
  void OnCloseButtonClicked();
  void OnClaimCoinClicked();
  void OnAdsBtnClicked();
  void OnClaimCatBtnClicked();

  void OnTick() override;
  // A span of milliseconds as "hh:mm:ss": hours of the day part, no sign, no days.
  static std::string FormatTimeLeft(std::int64_t spanMs);
  void UpdateTimeLeft(std::int64_t spanMs);
  void ShowLoading(bool isLoading);
  // True when no coin cell is missed.
  bool CheckMissedDailyReward() const;
  void UpdateSpecialCatSkin(const std::shared_ptr<CharacterData>& cat, bool isAvailable);
  void UpdateAdsText(int) {}
  void ActivateCoinEffect(engine::Transform* source, int amount);

  void UpdateDataFromManager(bool showDaily);
  void UpdateStatus();
  void ChangeButtonStatus();

 private:
  engine::Routine Rearm();
  // Consumes the tap when one is already being handled; else starts the re-arm.
  bool TakeClick();
  // While a video claim is on its way nothing else can be claimed.
  void ApplyPendingClaim();
  void ShowButton(const engine::Ref<ButtonExtended>& button, bool shown);
  void SetButton(const engine::Ref<ButtonExtended>& button, bool interactable, bool enabled);
  RewardUI* Cell(int slot) const;

  engine::RoutineHandle rearm_;
  // What the manager offered at the last redraw, so a tick past an unlock redraws.
  bool drawnCoin_ = false;
  bool drawnSpecial_ = false;
};

// The popup as the scene data would hold it, hidden, under the popup layer.
DailyRewardPopup* BuildDailyRewardPopup(engine::GameObject* parent);
