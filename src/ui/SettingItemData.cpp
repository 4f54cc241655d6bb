/*
 * Moves the values of settings rows between their records and SettingManager. A record loads the
 * stored value or the default into its own field, and the store changes only when SaveSettingValue
 * is called. IsModified compares that field with the store. A slider record serves int and float
 * settings alike, as isInt says.
 */
#include "ui/SettingItemData.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

using SettingName = SettingManager::SettingName;

// Storing a row's default deletes its key, whatever kind the code default is held in, so a reset
// leaves nothing stored behind.
bool DeleteWhenDefault(SettingName key, float value, float defaultValue) {
  // Without a default, or with another value, nothing is deleted and the caller stores the value.
  if (!SettingManager::GetDefault(key) || value != defaultValue) return false;
  engine::PlayerPrefs::DeleteKey(SettingManager::Key(key));
  return true;
}

}  // namespace

float CutToHundredths(float value) {
  // 1.55 gives 154.9999952 + 0.0001, floors to 155 and returns 1.55; 0.777 gives 77.7001 and
  // returns 0.77. Below zero it also goes down: -0.555 returns -0.56.
  return static_cast<float>(std::floor(static_cast<double>(value) * 100.0 + 1e-4) / 100.0);
}

void SettingItemData::ResetToDefault() {
  // A record already at its default raises no event.
  if (LoadDefaultValue()) OnSettingsReset.Invoke(key);
}

float SettingSliderData::DefaultValue() const {
  return isInt ? static_cast<float>(SettingManager::GetIntDefault(key)) : SettingManager::GetFloatDefault(key);
}

float SettingSliderData::StoredValue() const {
  return isInt ? static_cast<float>(SettingManager::GetInt(key)) : SettingManager::GetFloat(key);
}

bool SettingSliderData::LoadDefaultValue() {
  const float old = value;
  value = DefaultValue();
  // 0.005 is half a hundredth, so values cut to hundredths count as changed once they are one step
  // apart.
  return std::fabs(old - value) >= THRES_HOLD;
}

void SettingSliderData::LoadSettingValue() {
  value = StoredValue();
}

void SettingSliderData::SaveSettingValue() {
  if (isInt) {
    // Floored, so 2.7 is stored as 2 and -0.5 as -1.
    const int whole = static_cast<int>(std::floor(value));
    if (!DeleteWhenDefault(key, static_cast<float>(whole), DefaultValue())) SettingManager::SetInt(key, whole);
    return;
  }
  if (!DeleteWhenDefault(key, value, DefaultValue())) SettingManager::SetFloat(key, value);
}

bool SettingSliderData::IsModified() const {
  return std::fabs(value - StoredValue()) >= THRES_HOLD;
}

std::string SettingSliderData::GetStringValue() const {
  return engine::ToText(value);
}

bool SettingToggleData::LoadDefaultValue() {
  const bool old = value;
  value = SettingManager::GetIntDefault(key) == 1;
  return old != value;
}

void SettingToggleData::LoadSettingValue() {
  value = SettingManager::GetBool(key);
}

void SettingToggleData::SaveSettingValue() {
  SettingManager::SetBool(key, value);
}

bool SettingToggleData::IsModified() const {
  return value != SettingManager::GetBool(key);
}

std::string SettingToggleData::GetStringValue() const {
  return value ? "True" : "False";
}

bool SettingDropdownData::LoadDefaultValue() {
  const int old = value;
  value = SettingManager::GetIntDefault(key);
  return old != value;
}

void SettingDropdownData::LoadSettingValue() {
  value = SettingManager::GetInt(key);
}

void SettingDropdownData::SaveSettingValue() {
  SettingManager::SetInt(key, value);
}

bool SettingDropdownData::IsModified() const {
  return value != SettingManager::GetInt(key);
}

std::string SettingDropdownData::GetStringValue() const {
  return std::to_string(value);
}
