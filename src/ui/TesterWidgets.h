#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Toggle;
}  // namespace engine

// Plain, untranslated controls for the testers' panels, drawn from the UI kit's pictures. Positions
// are from the parent's centre.
namespace testerkit {

engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, int fontSize,
                    engine::TextAlign align = engine::TextAlign::Left, bool bold = false);
engine::Button* Button(engine::GameObject* parent, const std::string& name, const std::string& text,
                       engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick);
engine::InputField* Input(engine::GameObject* parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size);
engine::Toggle* Switch(engine::GameObject* parent, const std::string& name, engine::Vector2 position);

}  // namespace testerkit
