/*
 * Runs the settings rows, which show a record and write the user's changes back into it. The
 * record comes from outside through SetData, which turns autoInit off, or the row makes its own
 * from its key, fields and control when it is first needed. A control change goes to
 * OnValueChanged, then into the record and the row's display, and with autoSave on to the store at
 * once. Rows listen to their control until OnDestroy, and to the shared reset event while they are
 * enabled.
 */
#include "ui/SettingRows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/GameSystem.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedLanguage.h"
#include "ui/localization/LocalizedText.h"

namespace {

constexpr const char* kNewLanguageKey = "NewLanguageAppliedInSetting";

template <class T>
std::shared_ptr<T> As(const std::shared_ptr<ItemBaseData>& record) {
  return std::dynamic_pointer_cast<T>(record);
}

}  // namespace

// --- SettingBase

void SettingBase::OnEnable() {
  UpdateTitle();
  resetHandle_ = SettingItemData::OnSettingsReset.Add(
      [this](SettingName reset) {
        // The event is shared by the rows of all settings. The key is compared when the event
        // arrives, so a row given a new record answers for its new key.
        if (reset == key) OnSettingReset();
      },
      this);
}

void SettingBase::OnDisable() {
  SettingItemData::OnSettingsReset.Remove(resetHandle_);
  resetHandle_ = 0;
}

void SettingBase::SetData(std::shared_ptr<ItemBaseData> record) {
  SettingItem::SetData(record);
  if (auto setting = As<SettingItemData>(record)) {
    // The record now supplies the value, so Start must not build one from the row's own fields.
    autoInit = false;
    key = setting->key;
    ResetSceneOnChange = setting->resetSceneOnChanged;
    autoSave = setting->autoSave;
    UpdateTitle();
  }
}

std::string SettingBase::GetTitle() const {
  return SettingManager::AddSpacesToSentence(SettingManager::Key(key));
}

void SettingBase::UpdateTitle() {
  engine::Text* text = label.Get();
  if (!text) return;
  // A translated label keeps its translation.
  if (text->GetComponent<LocalizedText>()) return;
  text->SetText(GetTitle());
}

void SettingBase::SaveSettingValue() {
  if (auto setting = As<SettingItemData>(data)) setting->SaveSettingValue();
}

void SettingBase::AutoSave() {
  Record()->SaveSettingValue();
  SettingManager::SaveSettings({key});
}

// The reverse of SetData: copies the row's own settings into a record it has just made. Callers
// run it before loading the value, because loading reads by key.
void SettingBase::Describe(SettingItemData& record, ListItemType type) const {
  record.itemType = type;
  record.key = key;
  record.id = SettingManager::Key(key);
  record.autoSave = autoSave;
  record.resetSceneOnChanged = ResetSceneOnChange;
}

void SettingBase::InvokeOnSettingChange(SettingName name) {
  engine::Log::Error("Invoke setting change key = " + SettingManager::Key(name));
  OnSettingChanged.Invoke(name);
}

// --- SliderSetting

SettingSliderData& SliderSetting::SliderData() {
  if (!sliderData) CreateData();
  return *sliderData;
}

void SliderSetting::CreateData() {
  sliderData = std::make_shared<SettingSliderData>();
  Describe(*sliderData, ListItemType::SettingSlider);
  sliderData->isInt = isInt;
  sliderData->format = format;
  if (engine::Slider* s = slider.Get()) {
    sliderData->minValue = s->minValue();
    sliderData->maxValue = s->maxValue();
  }
  // Loaded after isInt is set, because StoredValue reads the setting as int or float by that flag.
  sliderData->LoadSettingValue();
  data = sliderData;
}

void SliderSetting::Listen() {
  engine::Slider* s = slider.Get();
  // Start and SetData both call this, in either order; the handle keeps a change from being
  // handled twice.
  if (!s || sliderHandle_) return;
  sliderHandle_ = s->onValueChanged.Add([this](float v) { OnValueChanged(v); }, this);
}

void SliderSetting::StopListening() {
  if (engine::Slider* s = slider.Get()) s->onValueChanged.Remove(sliderHandle_);
  sliderHandle_ = 0;
}

void SliderSetting::Start() {
  Listen();
  if (autoInit) {
    SliderData();
    // Reload sets the slider with notice while the listener is already on, so a change it raises
    // runs through OnValueChanged and is cut to hundredths. UpdateValue then fills the label even
    // if none was raised.
    Reload();
    UpdateValue();
  }
}

void SliderSetting::OnDestroy() {
  StopListening();
}

void SliderSetting::OnValueChanged(float v) {
  // The record gets the cut value while the control keeps its own: 0.777 is recorded as 0.77.
  SetValue(CutToHundredths(v));
  if (autoSave) AutoSave();
}

void SliderSetting::SetValue(float v) {
  SliderData().value = v;
  UpdateValue();
}

std::string SliderSetting::FormatValue(const std::string& format, float number) {
  if (format.empty()) return engine::ToText(number);
  const size_t open = format.find('{');
  const size_t close = open == std::string::npos ? std::string::npos : format.find('}', open);
  // Without a complete pair of braces the format is shown as it is, without the number. Only the
  // first pair is replaced.
  if (close == std::string::npos) return format;
  // For "{0:0.00}x" the placeholder is "0:0.00", 6 characters with the dot at index 3: 6 - 3 - 1 =
  // 2 decimals, so 1.5 is shown as "1.50x". Without a dot the number is cut to a whole one, and
  // "{0} ms" shows 12.9 as "12 ms".
  const std::string placeholder = format.substr(open + 1, close - open - 1);
  const size_t dot = placeholder.find('.');
  const size_t decimals = dot == std::string::npos ? 0 : placeholder.size() - dot - 1;
  std::string pattern = "0";
  if (decimals > 0) pattern += "." + std::string(decimals, '0');
  // Cut like the value itself, so the label never shows more than the record holds.
  const double scale = std::pow(10.0, static_cast<double>(decimals));
  // 0.29 is held as 0.28999999, so times 100 it falls just under 29; the added 1e-4 lifts it over,
  // and the label shows 0.29 instead of 0.28.
  const double shown = std::floor(static_cast<double>(number) * scale + 1e-4) / scale;
  return format.substr(0, open) + engine::FormatNumber(shown, pattern) + format.substr(close + 1);
}

void SliderSetting::UpdateValue() {
  engine::Text* text = value.Get();
  if (!text) return;
  text->SetText(FormatValue(SliderData().format, SliderData().value));
}

void SliderSetting::SetData(std::shared_ptr<ItemBaseData> record) {
  SettingBase::SetData(record);
  auto slide = As<SettingSliderData>(record);
  if (!slide) return;
  // The listener is off while range and value change. A new range may clamp the value left from
  // the earlier record, and that change would be written into the new record.
  StopListening();
  sliderData = slide;
  format = slide->format;
  isInt = slide->isInt;
  if (engine::Slider* s = slider.Get()) {
    s->SetMinValue(slide->minValue);
    s->SetMaxValue(slide->maxValue);
    s->SetWholeNumbers(slide->isInt);
    s->SetValueWithoutNotify(slide->value);
  }
  SetValue(slide->value);
  Listen();
}

void SliderSetting::ResetDefault() {
  if (retainOnReset) return;
  // The record takes the default itself, not the slider's clamped and cut copy of it, so a
  // reset stores nothing (the key is deleted) and reads back exactly the default.
  SettingSliderData& record = SliderData();
  record.LoadDefaultValue();
  if (engine::Slider* s = slider.Get()) s->SetValueWithoutNotify(record.value);
  UpdateValue();
  if (autoSave) AutoSave();
}

bool SliderSetting::IsModified() const {
  // A row without a record has nothing to save, and asking does not create one.
  return sliderData && sliderData->IsModified();
}

void SliderSetting::Reload() {
  if (engine::Slider* s = slider.Get()) s->SetValue(SliderData().value);
}

void SliderSetting::OnSettingReset() {
  if (engine::Slider* s = slider.Get()) s->SetValueWithoutNotify(SliderData().value);
  UpdateValue();
}

// --- ToggleSetting

SettingToggleData& ToggleSetting::ToggleData() {
  if (!toggleData) CreateData();
  return *toggleData;
}

void ToggleSetting::CreateData() {
  toggleData = std::make_shared<SettingToggleData>();
  Describe(*toggleData, ListItemType::SettingToggle);
  toggleData->LoadSettingValue();
  data = toggleData;
}

void ToggleSetting::Start() {
  if (engine::Toggle* t = toggle.Get(); t && !toggleHandle_)
    toggleHandle_ = t->onValueChanged.Add([this](bool on) { OnValueChanged(on); }, this);
  if (autoInit) ToggleData();
  Reload();
}

void ToggleSetting::OnDestroy() {
  if (engine::Toggle* t = toggle.Get()) t->onValueChanged.Remove(toggleHandle_);
  toggleHandle_ = 0;
}

void ToggleSetting::SetData(std::shared_ptr<ItemBaseData> record) {
  SettingBase::SetData(record);
  if (auto on = As<SettingToggleData>(record)) {
    toggleData = on;
    Reload();
  }
}

void ToggleSetting::Reload() {
  engine::Toggle* t = toggle.Get();
  if (!t) return;
  // Set without notice, so loading does not save. The listener therefore does not run, and
  // SetState has to switch the pictures.
  t->SetIsOnWithoutNotify(ToggleData().value);
  SetState(t->isOn());
}

void ToggleSetting::SetState(bool on) {
  if (engine::GameObject* shown = groupOn.Get()) shown->SetActive(on);
  if (engine::GameObject* shown = groupOff.Get()) shown->SetActive(!on);
}

void ToggleSetting::OnValueChanged(bool on) {
  SetState(on);
  ToggleData().value = on;
  if (autoSave) AutoSave();
}

void ToggleSetting::ResetDefault() {
  if (retainOnReset) return;
  // ResetToDefault raises the shared event when the value changed, and this row, while enabled,
  // redraws in OnSettingReset.
  ToggleData().ResetToDefault();
}

bool ToggleSetting::IsModified() const {
  return toggleData && toggleData->IsModified();
}

void ToggleSetting::OnSettingReset() {
  SetState(ToggleData().value);
  if (engine::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(ToggleData().value);
}

// --- DropdownSettings

SettingDropdownData& DropdownSettings::DropdownData() {
  if (!dropdownData) CreateData();
  return *dropdownData;
}

void DropdownSettings::CreateData() {
  dropdownData = std::make_shared<SettingDropdownData>();
  Describe(*dropdownData, ListItemType::SettingDropdown);
  dropdownData->LoadSettingValue();
  data = dropdownData;
}

void DropdownSettings::Start() {
  if (autoInit) {
    DropdownData();
    UpdateOptions();
  }
  // Added after the options are filled, so what filling does to the control is not taken for a
  // choice.
  if (engine::Dropdown* d = dropdown.Get(); d && !dropdownHandle_)
    dropdownHandle_ = d->onValueChanged.Add([this](int index) { OnValueChanged(index); }, this);
}

void DropdownSettings::OnDestroy() {
  if (engine::Dropdown* d = dropdown.Get()) d->onValueChanged.Remove(dropdownHandle_);
  dropdownHandle_ = 0;
}

void DropdownSettings::SetData(std::shared_ptr<ItemBaseData> record) {
  SettingBase::SetData(record);
  if (auto choice = As<SettingDropdownData>(record)) {
    dropdownData = choice;
    ResetSceneOnChange = choice->resetSceneOnChanged;
    UpdateOptions();
  }
}

void DropdownSettings::UpdateOptions() {
  const std::vector<std::string> options = SettingManager::GetDropdownOptions(key);
  // The list has room for at least two options: with itemSize 100 and margin 10, one option gives
  // 2 * 100 + 20 = 220 and five give 520.
  listTemplateHeight_ = itemSize * static_cast<float>(std::max<size_t>(2, options.size())) + 2 * margin;
  if (engine::Dropdown* d = dropdown.Get()) {
    d->itemHeight = itemSize;
    d->maxListHeight = listTemplateHeight_;
    if (auto* rect = d->gameObject()->GetTransform<engine::RectTransform>())
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    d->ClearOptions();
    d->AddOptions(options);
  }
  Reload();
}

void DropdownSettings::Reload() {
  if (engine::Dropdown* d = dropdown.Get()) d->SetValueWithoutNotify(DropdownData().value);
}

void DropdownSettings::OnSettingReset() {
  Reload();
}

void DropdownSettings::OnValueChanged(int index) {
  DropdownData().value = index;
  UpdateCurrentValue(index);
  if (autoSave) AutoSave();
}

void DropdownSettings::UpdateCurrentValue(int) {}

void DropdownSettings::ResetDefault() {
  if (retainOnReset) return;
  const int index = SettingManager::GetIntDefault(key);
  if (engine::Dropdown* d = dropdown.Get()) d->SetValueWithoutNotify(index);
  // Called by hand because the control was set without notice. In a language row this also
  // announces the change.
  OnValueChanged(index);
}

bool DropdownSettings::IsModified() const {
  return dropdownData && dropdownData->IsModified();
}

// --- LanguageDropdownSetting

void LanguageDropdownSetting::OnEnable() {
  DropdownSettings::OnEnable();
  failHandle_ = LocalizationManager::OnLoadFontAsyncFail.Add([this] { OnFontLoadFailed(); }, this);
  appliedHandle_ =
      LocalizationManager::OnNewLanguageAppliedInSetting.Add([this](int i) { OnNewLanguageAppliedInSetting(i); }, this);
}

void LanguageDropdownSetting::OnDisable() {
  DropdownSettings::OnDisable();
  LocalizationManager::OnLoadFontAsyncFail.Remove(failHandle_);
  LocalizationManager::OnNewLanguageAppliedInSetting.Remove(appliedHandle_);
  failHandle_ = appliedHandle_ = 0;
}

void LanguageDropdownSetting::OnValueChanged(int index) {
  // The record and the flag change first, so listeners of OnLanguageChanged find the new value in
  // the record.
  DropdownSettings::OnValueChanged(index);
  OnLanguageChanged.Invoke(index);
}

void LanguageDropdownSetting::OnFontLoadFailed() {
  // Stops an endless round. Say the default is 0 and the font of 3 fails: ResetDefault sets 0 and
  // announces it; if that font fails too, the value is already 0 and the row gives up.
  if (DropdownData().value == SettingManager::GetIntDefault(key)) {
    GameSystem::Log("The default language's font failed to load too; keeping it without asking again", LogLevel::Error);
    return;
  }
  ResetDefault();
}

void LanguageDropdownSetting::OnNewLanguageAppliedInSetting(int) {
  // The index passed in is ignored; the record holds the choice. Value and marker are set before
  // InvokeOnSettingChange, so its listeners can read both.
  SettingManager::SetInt(key, DropdownData().value);
  engine::PlayerPrefs::SetInt(kNewLanguageKey, 1);
  InvokeOnSettingChange(key);
}

void LanguageDropdownSetting::UpdateCurrentValue(int index) {
  engine::Image* image = curOptionImage.Get();
  LocalizationManager* manager = LocalizationManager::instance.Get();
  auto language = LocalizedLanguageFromValue(index);
  if (!image) return;
  // Without a flag the name in the caption says it alone.
  std::optional<std::string> sprite = manager && language ? manager->GetLanguageSprite(*language) : std::nullopt;
  if (sprite) image->SetSprite(popupkit::Sprite(*sprite));
  // Hidden without a manager, for an index that is no language, and for a language without a
  // sprite.
  image->gameObject()->SetActive(sprite.has_value());
}

void LanguageDropdownSetting::UpdateOptions() {
  DropdownSettings::UpdateOptions();
  GeneratePicture();
}

void LanguageDropdownSetting::GeneratePicture() {
  engine::Dropdown* d = dropdown.Get();
  if (!d) return;
  LocalizationManager* manager = LocalizationManager::instance.Get();
  for (size_t i = 0; i < d->options.size(); ++i) {
    // The option's position is read as the language's value, so the options must come in the order
    // of those values.
    auto language = LocalizedLanguageFromValue(static_cast<int>(i));
    const std::string name = language ? ToText(*language) : std::to_string(i);
    std::optional<std::string> sprite = manager && language ? manager->GetLanguageSprite(*language) : std::nullopt;
    if (sprite) {
      d->options[i].image = popupkit::Sprite(*sprite);
      d->options[i].text.clear();
      GameSystem::Log("Language " + name + " text set to null, added image", LogLevel::Debug);
    } else {
      GameSystem::Log("Language " + name + " pic is null", LogLevel::Debug);
    }
  }
  // The base class selected the option before its text was swapped for a picture, so the caption
  // has to be refreshed.
  d->RefreshShownValue();
}

void LanguageDropdownSetting::Reload() {
  DropdownSettings::Reload();
  UpdateCurrentValue(SettingManager::GetInt(key));
}
