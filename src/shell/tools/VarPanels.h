#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Button;
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace engine
class GameplaySceneTesterSetting;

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

class VarPanelLaneOffsetSlider : public VarPanelSlider {
 public:
  VarPanelLaneOffsetSlider() : VarPanelSlider("Lane Offset", "0.00", "0.00", 1.0f, 2.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelNoteScaleSlider : public VarPanelSlider {
 public:
  VarPanelNoteScaleSlider() : VarPanelSlider("Note Scale", "0.0", "0.00", 0.5f, 2.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelInvincibleTimeSlider : public VarPanelSlider {
 public:
  VarPanelInvincibleTimeSlider() : VarPanelSlider("Invincible Time", "0.0", "0.00", 0.0f, 10.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelScreenPercentageSlider : public VarPanelSlider {
 public:
  VarPanelScreenPercentageSlider() : VarPanelSlider("Cat height percentage", "0.00", "0.00", 0.0f, 1.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelLifeCountSlider : public VarPanelSlider {
 public:
  VarPanelLifeCountSlider() : VarPanelSlider("Life Count", "0", "0", 1.0f, 10.0f, true) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelRewindTimeSlider : public VarPanelSlider {
 public:
  VarPanelRewindTimeSlider() : VarPanelSlider("Rewind Time", "0.00", "0.00", 0.0f, 3.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelMaxCatScaleSlider : public VarPanelSlider {
 public:
  VarPanelMaxCatScaleSlider() : VarPanelSlider("Max Cat Scale", "0.00", "0.00", 1.0f, 2.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarpanelScaleTimeoutSlider : public VarPanelSlider {
 public:
  VarpanelScaleTimeoutSlider() : VarPanelSlider("Scale Timeout", "0.00", "0.00", 0.0f, 3.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarpanelHitTimeToMaxSlider : public VarPanelSlider {
 public:
  VarpanelHitTimeToMaxSlider() : VarPanelSlider("Max scale hit count", "0", "0", 1.0f, 20.0f, true) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarpanelTweenTimeSlider : public VarPanelSlider {
 public:
  VarpanelTweenTimeSlider() : VarPanelSlider("Tween Time", "0.00", "0.00", 0.0f, 2.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

// Starts from the delay a song really waits (the setting plus the song's own) and stores the
// slider's value as the setting.
class VarpanelSongDelaySlider : public VarPanelSlider {
 public:
  VarpanelSongDelaySlider() : VarPanelSlider("Song Delay", "0.0", "0.00", 0.0f, 5.0f) {}
  float GetVarValue() const override;
  void SetVarValue(float value) override;
};

class VarPanelIsScaleColliderToggle : public VarPanelToggle {
 public:
  VarPanelIsScaleColliderToggle() : VarPanelToggle("Scale Collider?") {}
  bool GetVarValue() const override;
  void SetVarValue(bool value) override;
};

class VarPanelToggleTestSync : public VarPanelToggle {
 public:
  VarPanelToggleTestSync() : VarPanelToggle("Test Sync:") {}
  bool GetVarValue() const override;
  void SetVarValue(bool value) override;
};
