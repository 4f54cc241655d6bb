#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "run/tuning/GameplaySceneTesterSetting.h"

namespace engine {
class Button;
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace engine

// The gameplay scene's tuning rows: each shows one value of the tuning facade and writes it back
// on every change, so the run plays with it at once and the settings keep it.
class VarPanel : public engine::Component {
 public:
  std::string varName;
  engine::Ref<engine::Text> varNameText;

  void Awake() override;
  bool WantsUpdate() const override { return false; }

 protected:
  explicit VarPanel(std::string name) : varName(std::move(name)) {}
  // The scene's tuning facade; the cached values need it.
  static GameplaySceneTesterSetting* Tuning();
};

// A value typed into a field that a button opens; only a number above 0 is taken.
class VarPanelPrompt : public VarPanel {
 public:
  float varValue = 0.0f;
  engine::Ref<engine::Button> promptButton;
  engine::Ref<engine::Text> promptButtonText;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Button> okButton;

  void Awake() override;
  void Start() override;
  void OnPromptClick();
  void OnOkClick();

  virtual float GetVarValue() const = 0;
  virtual void SetVarValue(float value) = 0;
  // The field takes a whole number only.
  virtual bool WholeNumber() const { return false; }

 protected:
  using VarPanel::VarPanel;

 private:
  void ShowInput(bool shown);
};

class VarPanelSlider : public VarPanel {
 public:
  float varValue = 0.0f;
  engine::Ref<engine::Text> varDisplayText;
  engine::Ref<engine::Slider> slider;
  // Number patterns of the shown value when the row starts and after a change.
  std::string startFormat;
  std::string changeFormat;
  // The value is written as a whole number, cut toward zero.
  bool wholeNumber = false;
  float minValue = 0.0f;
  float maxValue = 1.0f;

  void Start() override;
  void OnValueChanged(float value);

  virtual float GetVarValue() const = 0;
  virtual void SetVarValue(float value) = 0;

 protected:
  VarPanelSlider(std::string name, std::string start, std::string change, float min, float max, bool whole = false)
      : VarPanel(std::move(name)),
        startFormat(std::move(start)),
        changeFormat(std::move(change)),
        wholeNumber(whole),
        minValue(min),
        maxValue(max) {}
};

class VarPanelToggle : public VarPanel {
 public:
  bool isOn = false;
  engine::Ref<engine::Toggle> toggle;

  void Start() override;
  void OnValueChanged(bool value);

  virtual bool GetVarValue() const = 0;
  virtual void SetVarValue(bool value) = 0;

 protected:
  using VarPanel::VarPanel;
};

// A slider row on one of the facade's live values, read and written by Get and Set (a whole-number
// value takes the slider's value cut toward zero).
template <auto Get, auto Set>
class VarPanelSliderOf : public VarPanelSlider {
 public:
  float GetVarValue() const override { return static_cast<float>(Get()); }
  void SetVarValue(float value) override { Set(static_cast<decltype(Get())>(value)); }

 protected:
  using VarPanelSlider::VarPanelSlider;
};

template <auto Get, auto Set>
class VarPanelToggleOf : public VarPanelToggle {
 public:
  bool GetVarValue() const override { return Get(); }
  void SetVarValue(bool value) override { Set(value); }

 protected:
  using VarPanelToggle::VarPanelToggle;
};

class VarPanelMoveSpeed : public VarPanelPrompt {
 public:
  VarPanelMoveSpeed() : VarPanelPrompt("Move Speed") {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelLayerTimestep : public VarPanelPrompt {
 public:
  VarPanelLayerTimestep() : VarPanelPrompt("Timestep") {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelScorePerTimestep : public VarPanelPrompt {
 public:
  VarPanelScorePerTimestep() : VarPanelPrompt("Score Per Step") {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
  bool WholeNumber() const override { return true; }
};

class VarPanelLaneOffsetSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::Offset, &GameplaySceneTesterSetting::SetOffset> {
 public:
  VarPanelLaneOffsetSlider() : VarPanelSliderOf("Lane Offset", "0.00", "0.00", 1.0f, 2.0f) {}
};

class VarPanelNoteScaleSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::NoteScale, &GameplaySceneTesterSetting::SetNoteScale> {
 public:
  VarPanelNoteScaleSlider() : VarPanelSliderOf("Note Scale", "0.0", "0.00", 0.5f, 2.0f) {}
};

class VarPanelInvincibleTimeSlider : public VarPanelSliderOf<&GameplaySceneTesterSetting::InvincibleTime,
                                                             &GameplaySceneTesterSetting::SetInvincibleTime> {
 public:
  VarPanelInvincibleTimeSlider() : VarPanelSliderOf("Invincible Time", "0.0", "0.00", 0.0f, 10.0f) {}
};

class VarPanelScreenPercentageSlider : public VarPanelSliderOf<&GameplaySceneTesterSetting::CatScreenPercentage,
                                                               &GameplaySceneTesterSetting::SetCatScreenPercentage> {
 public:
  VarPanelScreenPercentageSlider() : VarPanelSliderOf("Cat height percentage", "0.00", "0.00", 0.0f, 1.0f) {}
};

class VarPanelLifeCountSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::LifeCount, &GameplaySceneTesterSetting::SetLifeCount> {
 public:
  VarPanelLifeCountSlider() : VarPanelSliderOf("Life Count", "0", "0", 1.0f, 10.0f, true) {}
};

class VarPanelRewindTimeSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::RewindTime, &GameplaySceneTesterSetting::SetRewindTime> {
 public:
  VarPanelRewindTimeSlider() : VarPanelSliderOf("Rewind Time", "0.00", "0.00", 0.0f, 3.0f) {}
};

class VarPanelMaxCatScaleSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::MAX_SCALE, &GameplaySceneTesterSetting::SetMAX_SCALE> {
 public:
  VarPanelMaxCatScaleSlider() : VarPanelSliderOf("Max Cat Scale", "0.00", "0.00", 1.0f, 2.0f) {}
};

class VarpanelScaleTimeoutSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::ScaleTimeout, &GameplaySceneTesterSetting::SetScaleTimeout> {
 public:
  VarpanelScaleTimeoutSlider() : VarPanelSliderOf("Scale Timeout", "0.00", "0.00", 0.0f, 3.0f) {}
};

class VarpanelHitTimeToMaxSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::HitTimeToMax, &GameplaySceneTesterSetting::SetHitTimeToMax> {
 public:
  VarpanelHitTimeToMaxSlider() : VarPanelSliderOf("Max scale hit count", "0", "0", 1.0f, 20.0f, true) {}
};

class VarpanelTweenTimeSlider
    : public VarPanelSliderOf<&GameplaySceneTesterSetting::TweenTime, &GameplaySceneTesterSetting::SetTweenTime> {
 public:
  VarpanelTweenTimeSlider() : VarPanelSliderOf("Tween Time", "0.00", "0.00", 0.0f, 2.0f) {}
};

// Starts from the delay a song really waits (the setting plus the song's own) and stores the
// slider's value as the setting.
class VarpanelSongDelaySlider : public VarPanelSlider {
 public:
  VarpanelSongDelaySlider() : VarPanelSlider("Song Delay", "0.0", "0.00", 0.0f, 5.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelIsScaleColliderToggle : public VarPanelToggleOf<&GameplaySceneTesterSetting::IsScaleCollider,
                                                              &GameplaySceneTesterSetting::SetIsScaleCollider> {
 public:
  VarPanelIsScaleColliderToggle() : VarPanelToggleOf("Scale Collider?") {}
};

class VarPanelToggleTestSync : public VarPanelToggleOf<&GameplaySceneTesterSetting::TestSyncEnabled,
                                                       &GameplaySceneTesterSetting::SetTestSyncEnabled> {
 public:
  VarPanelToggleTestSync() : VarPanelToggleOf("Test Sync:") {}
};
