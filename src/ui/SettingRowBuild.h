#pragma once

#include <string>

#include "shell/SettingButtonName.h"
#include "shell/SettingManager.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class DropdownSettings;
class LanguageDropdownSetting;
class SettingButton;
class SliderSetting;
class ToggleSetting;

// The look of the settings rows: a cream card with the title on the left and its control on the
// right. Rows made here fill the width their list gives them.
namespace settingrows {

constexpr float kRowHeight = 150.0f;
constexpr float kSliderRowHeight = 170.0f;
constexpr float kInformationRowHeight = 190.0f;

// A translation key names the title; an empty key titles the row from its setting.
SliderSetting* Slider(engine::GameObject* parent, SettingManager::SettingName key, float min, float max,
                      const std::string& titleKey = {});
ToggleSetting* Toggle(engine::GameObject* parent, SettingManager::SettingName key, const std::string& titleKey = {});
DropdownSettings* Dropdown(engine::GameObject* parent, SettingManager::SettingName key,
                           const std::string& titleKey = {});
LanguageDropdownSetting* Language(engine::GameObject* parent, const std::string& titleKey);
// A row-wide button with an arrow; titled from its name unless a key is given.
SettingButton* Button(engine::GameObject* parent, SettingButtonName name, const std::string& titleKey = {},
                      const std::string& icon = "UI/Icons/Arrow");
// A row that shows a title and a line of text (the debug group's information rows).
engine::GameObject* Information(engine::GameObject* parent, const std::string& title, engine::Text** valueText);

}  // namespace settingrows
