#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/SpriteGeometry.h"

class AutoRotate;
class ButtonExtended;
class CharacterAnimation;
class CharacterData;
class ColorState;
class LocalizedText;
namespace engine {
class AudioClip;
class Button;
class GameObject;
class Image;
}  // namespace engine

// One coin slot of the daily reward week: its day, its coins and one of four looks.
class RewardUI : public engine::Component {
 public:
  enum class RewardUIState { Locked = 0, Available = 1, Claimed = 2, Missed = 3 };
  // Degrees per second of the glow behind an open slot.
  static constexpr float kGlowSpin = 60.0f;

  engine::Ref<ColorState> _backgroundColorState;
  engine::Ref<ColorState> titleColor;
  engine::Ref<LocalizedText> _rewardAmountText;
  engine::Ref<engine::Image> _rewardImage;
  engine::Ref<engine::GameObject> _rewardedOverlay;
  engine::Ref<LocalizedText> _dayCountText;
  engine::Ref<AutoRotate> _effectAutoRotate;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> _unavailableCover;
  engine::Ref<engine::GameObject> _missedImage;
  int dayProcessRewardUI = 0;
  engine::Ref<engine::GameObject> iconAd;
  std::function<void()> onClick;
  int rewardIndex = 0;

  bool WantsUpdate() const override { return false; }

  void Initiate(int dayCount, int amount);
  // The cell's button: the click sound, the cell's slot as the selected day, then onClick.
  void OnClick();
  RewardUIState GetCurrentRewardUIState() const { return _rewardUIState; }
  int GetDayProcessRewardUI() const { return dayProcessRewardUI; }
  void UpdateDayText() {}
  // Taps pass through while a claim is on its way, whatever the look says.
  void SetClickable(bool clickable);

  void ChangeToLocked();
  void ChangeToAvailable();
  void ChangeToClaimed();
  void ChangeToMissed();

 private:
  void SetGlow(bool shown);
  void SetButton(bool interactable);
  RewardUIState _rewardUIState = RewardUIState::Locked;
};

// The special claim button: a meow icon and sound for a cat, a coin icon and sound for coins.
class ButtonCollectSpecialReward : public engine::Component {
 public:
  engine::Ref<engine::GameObject> iconMeow;
  engine::Ref<engine::GameObject> iconCoin;
  engine::Ref<ButtonExtended> buttonExtended;
  std::shared_ptr<engine::AudioClip> soundCat;
  std::shared_ptr<engine::AudioClip> soundCoin;

  bool WantsUpdate() const override { return false; }
  void ShowIconMeow(bool isShowIconMeow);
};

// The week's fifth slot: the daily-reward cat on offer (or 5000 coins when none is left).
class SpecialRewardUI : public engine::Component {
 public:
  using RewardUIState = RewardUI::RewardUIState;

  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> description;
  engine::Ref<engine::Image> _specialRewardBackgroundImage;
  engine::Ref<engine::GameObject> _catUI;
  engine::Ref<engine::GameObject> _coinUI;
  engine::Ref<engine::Image> _catImage;
  engine::Ref<engine::Image> _catLocked;
  engine::Ref<engine::Image> _coinImage;
  engine::Ref<engine::GameObject> _effectCat;
  engine::Ref<engine::GameObject> _effectCoin;
  engine::Ref<engine::GameObject> _tick;
  engine::Ref<CharacterAnimation> character;
  engine::Ref<engine::GameObject> shadow;
  engine::Ref<ButtonCollectSpecialReward> buttonSpecialReward;
  engine::SpriteRegion _inactiveBackgroundSprite;
  engine::SpriteRegion _activeBackgroundSprite;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void UpdateRewardUI();
  void UpdateCatSkinImage(const std::shared_ptr<CharacterData>& cat, bool ignored = false);
  RewardUIState State() const { return _state; }

  void ChangeToAvailable();
  void ChangeToClaimed();
  void ChangeToLocked();

  // "{0} coins" with the special slot's coins.
  static std::string CoinsTitle();

 private:
  void SetBackground(bool active);
  RewardUIState _state = RewardUIState::Locked;
  // The cat whose pictures the cell shows, for the claimed look's animated cat.
  std::shared_ptr<CharacterData> shownCat_;
};
