#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// The plain pieces the debug and tuning panels are drawn from: English texts that are never
// translated, and kit pictures as buttons. Positions are from the parent's centre, in canvas units.
namespace debugkit {

constexpr engine::Color kInk = engine::Color::FromRgb(0x4A2F3C);
constexpr engine::Color kPaper = engine::Color::FromRgb(0xFFF6E6);
constexpr engine::Color kShade = engine::Color::FromRgb(0x1E1420, 0.78f);

engine::Text* PlainText(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                        engine::Vector2 size, int fontSize, engine::Color colour, const std::string& text);
// A kit picture that is a button, with a plain label.
engine::Button* TextButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                           engine::Vector2 position, engine::Vector2 size, const std::string& text,
                           std::function<void()> onClick, engine::Text** label = nullptr);

}  // namespace debugkit
