#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The plain full-screen views of the stand-in services, drawn over the game with the engine's UI.
namespace platform::standinview {

constexpr int kSortingOrder = 32100;

// A canvas kept across scene loads, above every screen of the game.
engine::GameObject* OverlayCanvas(const std::string& name, int sortingOrder = kSortingOrder);
engine::RectTransform* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size);
engine::Image* Block(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                     engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size, engine::Color color);
engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 position, engine::Vector2 size,
                    const std::string& text, int fontSize, engine::Color color, bool bold = true);
// A coloured button with a label.
engine::GameObject* Button(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                           engine::Vector2 size, const std::string& label, engine::Color color, engine::Color ink,
                           std::function<void()> onClick);

}  // namespace platform::standinview
