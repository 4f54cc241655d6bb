#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/SettingButtonName.h"
#include "shell/SettingManager.h"
#include "songs/ItemBaseData.h"

// The value of one settings row: it loads the default or the stored value, saves, and compares
// with what is stored. Rows show it; the settings screen saves the modified ones on leaving.
class SettingItemData : public ItemBaseData {
 private:
  struct State {
    engine::Event<SettingManager::SettingName> OnSettingsReset;
  };

 public:
  using SettingName = SettingManager::SettingName;

  // A record went back to a default it did not hold; rows of that key show it again.
  static constexpr engine::Shared<&State::OnSettingsReset> OnSettingsReset{};

  SettingName key = SettingName::Sound;
  bool autoSave = false;
  // Saving a change of this setting makes the settings screen reload the scene when it closes.
  bool resetSceneOnChanged = false;

  // Takes the default; true when the value changed.
  virtual bool LoadDefaultValue() { return false; }
  virtual void LoadSettingValue() {}
  virtual void SaveSettingValue() {}
  virtual bool IsModified() const { return false; }
  virtual std::string GetStringValue() const { return "None"; }
  void ResetToDefault();
};

class SettingSliderData : public SettingItemData {
 public:
  // Values closer than this count as equal.
  static constexpr float THRES_HOLD = 0.005f;

  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool isInt = false;
  std::string format;

  bool LoadDefaultValue() override;
  void LoadSettingValue() override;
  void SaveSettingValue() override;
  bool IsModified() const override;
  std::string GetStringValue() const override;
  // The default in the row's kind.
  float DefaultValue() const;
  float StoredValue() const;
};

class SettingToggleData : public SettingItemData {
 public:
  bool value = false;

  bool LoadDefaultValue() override;
  void LoadSettingValue() override;
  void SaveSettingValue() override;
  bool IsModified() const override;
  std::string GetStringValue() const override;
};

class SettingDropdownData : public SettingItemData {
 public:
  // The option index, which is the enumeration value.
  int value = 0;

  bool LoadDefaultValue() override;
  void LoadSettingValue() override;
  void SaveSettingValue() override;
  bool IsModified() const override;
  std::string GetStringValue() const override;
};

class SettingButtonData : public SettingItemData {
 public:
  SettingButtonName buttonName = SettingButtonName::AboutView;
  // A translation key; empty titles the button from its name.
  std::string localizedTitle;
};

// An information row: the screen keeps a fixed view for it instead of a recycled cell.
class ItemDataNoPooling : public SettingItemData {
 public:
  engine::Ref<engine::GameObject> gameObject;
};

// Cuts a slider value to two decimals. The small allowance keeps a hundredth that binary floating
// point holds just below itself (1.55 is stored as 1.5499999...).
float CutToHundredths(float value);
