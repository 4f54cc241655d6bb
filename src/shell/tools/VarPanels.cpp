/*
 * Binds each tuning row's widget to one value. At Start a row reads GetVarValue into its widget
 * and then adds its listener; from there a user's change runs through the row's handler to
 * SetVarValue. The prompt, slider and toggle rows deal with the widgets, while the concrete rows
 * at the end choose where the value lives: the tuning facade when there is one, else the stored
 * settings.
 */
#include "shell/tools/VarPanels.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/SettingManager.h"

using Tuner = GameplaySceneTesterSetting;
using Setting = SettingManager::SettingName;

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole text as a finite number (a whole one when asked), else nothing.
std::optional<double> ParseNumber(const std::string& typed, bool whole) {
  const std::string text = Trimmed(typed);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtol and strtod report overflow through errno and never clear it, so it is zeroed first. The
  // end pointer must also reach the end of the text: "12abc" stops after two characters and is
  // refused, as is "1.5" when a whole number is asked for.
  errno = 0;
  if (whole) {
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return static_cast<double>(value);
  }
  const double value = std::strtod(text.c_str(), &end);
  // strtod also reads "inf" and "nan" as numbers; the finite check turns them away.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void SetActive(engine::Component* part, bool shown) {
  if (part) part->gameObject()->SetActive(shown);
}

}  // namespace

void VarPanel::Awake() {
  if (engine::Text* label = varNameText.Get(); label && !varName.empty()) label->SetText(varName);
}

GameplaySceneTesterSetting* VarPanel::Tuning() {
  return Tuner::instance.Get();
}

void VarPanelPrompt::Awake() {
  VarPanel::Awake();
  // The field must start hidden, because OnPromptClick takes an active field as one already open
  // and ignores the press.
  ShowInput(false);
}

void VarPanelPrompt::Start() {
  varValue = GetVarValue();
  if (engine::Text* shown = promptButtonText.Get()) shown->SetText(engine::ToText(varValue));
  engine::Ref<VarPanelPrompt> self(this);
  if (engine::Button* ok = okButton.Get())
    ok->onClick.Add([self] {
      if (VarPanelPrompt* row = self.Get()) row->OnOkClick();
    });
  if (engine::Button* prompt = promptButton.Get())
    prompt->onClick.Add([self] {
      if (VarPanelPrompt* row = self.Get()) row->OnPromptClick();
    });
}

void VarPanelPrompt::OnPromptClick() {
  engine::InputField* field = inputField.Get();
  // A second press while the field is open does nothing, so it cannot overwrite what is being
  // typed.
  if (!field || field->gameObject()->activeSelf()) return;
  ShowInput(true);
  engine::Text* shown = promptButtonText.Get();
  field->SetText(shown ? shown->text() : engine::ToText(varValue));
}

void VarPanelPrompt::OnOkClick() {
  engine::InputField* field = inputField.Get();
  if (!field) return;
  const std::optional<double> typed = ParseNumber(field->text(), WholeNumber());
  // Text that is no number leaves the field open for another try. A number of 0 or below is logged
  // instead, and the field closes with the old value put back.
  if (!typed) return;
  if (*typed <= 0.0) {
    engine::Log::Warning("Invalid value");
  } else {
    varValue = static_cast<float>(*typed);
    SetVarValue(varValue);
  }
  const std::string shown = engine::ToText(varValue);
  field->SetText(shown);
  if (engine::Text* label = promptButtonText.Get()) label->SetText(shown);
  ShowInput(false);
}

void VarPanelPrompt::ShowInput(bool shown) {
  SetActive(inputField.Get(), shown);
  SetActive(okButton.Get(), shown);
}

void VarPanelSlider::Start() {
  varValue = GetVarValue();
  // Set without notifying, so that showing the row does not write the value straight back.
  if (engine::Slider* control = slider.Get()) control->SetValueWithoutNotify(varValue);
  if (engine::Text* shown = varDisplayText.Get()) shown->SetText(engine::FormatNumber(varValue, startFormat));
  engine::Ref<VarPanelSlider> self(this);
  if (engine::Slider* control = slider.Get())
    control->onValueChanged.Add([self](float value) {
      if (VarPanelSlider* row = self.Get()) row->OnValueChanged(value);
    });
}

void VarPanelSlider::OnValueChanged(float value) {
  if (engine::Text* shown = varDisplayText.Get()) shown->SetText(engine::FormatNumber(value, changeFormat));
  varValue = wholeNumber ? std::trunc(value) : value;
  // Runs on every change event of the slider, not once at the end of a drag.
  SetVarValue(varValue);
}

void VarPanelToggle::Start() {
  isOn = GetVarValue();
  if (engine::Toggle* control = toggle.Get()) {
    // As with the slider, the first state is set silently and before the listener is added.
    control->SetIsOnWithoutNotify(isOn);
    engine::Ref<VarPanelToggle> self(this);
    control->onValueChanged.Add([self](bool value) {
      if (VarPanelToggle* row = self.Get()) row->OnValueChanged(value);
    });
  }
}

void VarPanelToggle::OnValueChanged(bool value) {
  isOn = value;
  SetVarValue(value);
}

float VarPanelMoveSpeed::GetVarValue() const {
  const Tuner* tuning = Tuning();
  return tuning ? tuning->NotesMoveSpeed() : SettingManager::GetFloat(Setting::MoveSpeed);
}

void VarPanelMoveSpeed::SetVarValue(float value) {
  // Reading and writing choose their place by the same test, so a row reads back what it wrote as
  // long as the facade neither comes nor goes in between.
  if (Tuner* tuning = Tuning()) {
    tuning->SetNotesMoveSpeed(value);
  } else {
    SettingManager::SetFloat(Setting::MoveSpeed, value);
  }
}

float VarPanelLayerTimestep::GetVarValue() const {
  const Tuner* tuning = Tuning();
  return tuning ? tuning->LongNoteTimestep() : SettingManager::GetFloat(Setting::TimeStep);
}

void VarPanelLayerTimestep::SetVarValue(float value) {
  if (Tuner* tuning = Tuning()) {
    tuning->SetLongNoteTimestep(value);
  } else {
    SettingManager::SetFloat(Setting::TimeStep, value);
  }
}

float VarPanelScorePerTimestep::GetVarValue() const {
  const Tuner* tuning = Tuning();
  // The row keeps its value as a float, which holds whole numbers exactly up to 16777216; 16777217
  // would show as 16777216.
  return static_cast<float>(tuning ? tuning->LongNoteScorePerTimestep()
                                   : SettingManager::GetInt(Setting::ScorePerStep));
}

void VarPanelScorePerTimestep::SetVarValue(float value) {
  // The cast drops no fraction from typed input, because WholeNumber makes ParseNumber refuse one.
  const int whole = static_cast<int>(value);
  if (Tuner* tuning = Tuning()) {
    tuning->SetLongNoteScorePerTimestep(whole);
  } else {
    SettingManager::SetInt(Setting::ScorePerStep, whole);
  }
}

float VarpanelSongDelaySlider::GetVarValue() const {
  const Tuner* tuning = Tuning();
  // Without the facade the row shows the bare setting, with no delay of the song's own in it.
  return tuning ? tuning->SongStartDelay() : SettingManager::GetFloat(Setting::StartDelay);
}

void VarpanelSongDelaySlider::SetVarValue(float value) {
  if (Tuner* tuning = Tuning()) {
    tuning->SetSongStartDelay(value);
  } else {
    SettingManager::SetFloat(Setting::StartDelay, value);
  }
}
