#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/SettingManager.h"
#include "songs/ItemBaseView.h"
#include "ui/SettingItemData.h"

namespace engine {
class Dropdown;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace engine

// Which rows of the basic settings list show in admin mode.
enum class AdvancedVisibility {
  AlwaysVisible = 0,
  ShowOnAdvanced = 1,
  HideOnAdvanced = 2,
  AlwaysHidden = 3,
  ManualControl = 4
};

// A row of the settings lists.
class SettingItem : public ItemBaseView {
 public:
  AdvancedVisibility visiblity = AdvancedVisibility::AlwaysVisible;
  bool WantsUpdate() const override { return false; }
};

// A row bound to one setting. Placed by hand it makes its own record when it starts; made by the
// advanced list it shows a record of the table.
class SettingBase : public SettingItem {
 private:
  struct State {
    engine::Event<SettingManager::SettingName> OnSettingChanged;
    bool debug = true;
  };

 public:
  using SettingName = SettingManager::SettingName;

  static constexpr engine::Shared<&State::OnSettingChanged> OnSettingChanged{};
  static constexpr engine::Shared<&State::debug> debug{};

  SettingName key = SettingName::Sound;
  bool ResetSceneOnChange = false;
  engine::Ref<engine::Text> label;
  // A reset leaves this row alone.
  bool retainOnReset = false;
  // The row makes its own record when it starts.
  bool autoInit = true;
  bool autoSave = false;

  void OnEnable() override;
  void OnDisable() override;

  void SetData(std::shared_ptr<ItemBaseData> record) override;
  virtual void ResetDefault() = 0;
  virtual bool IsModified() const = 0;
  virtual void Reload() = 0;
  virtual void OnSettingReset() = 0;
  virtual std::string GetTitle() const;

  void UpdateTitle();
  void SaveSettingValue();
  // The row's record, made on demand.
  virtual SettingItemData* Record() = 0;
  static void InvokeOnSettingChange(SettingName name);

 protected:
  // Saves the record at once and announces the key, for auto-save rows.
  void AutoSave();
  // Gives a new record of the row's kind this row's key and saving choices.
  void Describe(SettingItemData& record, ListItemType type) const;

 private:
  engine::EventHandle resetHandle_ = 0;
};

class SliderSetting : public SettingBase {
 public:
  engine::Ref<engine::Slider> slider;
  bool isInt = false;
  engine::Ref<engine::Text> value;
  std::string format = "{0.0}";
  std::shared_ptr<SettingSliderData> sliderData;

  void Start() override;
  void OnDestroy() override;
  void SetData(std::shared_ptr<ItemBaseData> record) override;
  void ResetDefault() override;
  bool IsModified() const override;
  void Reload() override;
  void OnSettingReset() override;
  SettingItemData* Record() override { return &SliderData(); }

  SettingSliderData& SliderData();
  void OnValueChanged(float v);
  void SetValue(float v);
  void UpdateValue();
  // The value text for a format such as "{0.00} unit": as many decimals as the placeholder shows.
  static std::string FormatValue(const std::string& format, float value);

 private:
  void CreateData();
  void Listen();
  void StopListening();
  engine::EventHandle sliderHandle_ = 0;
};

class ToggleSetting : public SettingBase {
 public:
  engine::Ref<engine::GameObject> groupOn;
  engine::Ref<engine::GameObject> groupOff;
  engine::Ref<engine::Toggle> toggle;
  std::shared_ptr<SettingToggleData> toggleData;
  bool forceResetScene = false;

  void Start() override;
  void OnDestroy() override;
  void SetData(std::shared_ptr<ItemBaseData> record) override;
  void ResetDefault() override;
  bool IsModified() const override;
  void Reload() override;
  void OnSettingReset() override;
  SettingItemData* Record() override { return &ToggleData(); }

  SettingToggleData& ToggleData();
  void SetState(bool on);
  void OnValueChanged(bool on);

 private:
  void CreateData();
  engine::EventHandle toggleHandle_ = 0;
};

class DropdownSettings : public SettingBase {
 public:
  engine::Ref<engine::Dropdown> dropdown;
  float itemSize = 80.0f;
  float margin = 30.0f;
  std::shared_ptr<SettingDropdownData> dropdownData;

  void Start() override;
  void OnDestroy() override;
  void SetData(std::shared_ptr<ItemBaseData> record) override;
  void ResetDefault() override;
  bool IsModified() const override;
  void Reload() override;
  void OnSettingReset() override;
  SettingItemData* Record() override { return &DropdownData(); }

  virtual void UpdateOptions();
  virtual void UpdateCurrentValue(int index);
  virtual void OnValueChanged(int index);
  SettingDropdownData& DropdownData();
  // The height the option list reserves: room for at least two options and the margins.
  float ListTemplateHeight() const { return listTemplateHeight_; }

 private:
  void CreateData();
  engine::EventHandle dropdownHandle_ = 0;
  float listTemplateHeight_ = 0.0f;
};

// The display-language row: shows each language's flag and hands the choice to the language
// manager, which answers when the language is applied or its font failed.
class LanguageDropdownSetting : public DropdownSettings {
 private:
  struct State {
    engine::Event<int> OnLanguageChanged;
  };

 public:
  static constexpr engine::Shared<&State::OnLanguageChanged> OnLanguageChanged{};

  engine::Ref<engine::Image> curOptionImage;

  void OnEnable() override;
  void OnDisable() override;
  void OnValueChanged(int index) override;
  void OnNewLanguageAppliedInSetting(int index);
  void UpdateCurrentValue(int index) override;
  void UpdateOptions() override;
  void Reload() override;
  void GeneratePicture();
  // A font that failed to load puts the default language back, once: when the default's own
  // font fails too, the row does not ask again.
  void OnFontLoadFailed();

 private:
  engine::EventHandle failHandle_ = 0;
  engine::EventHandle appliedHandle_ = 0;
};
