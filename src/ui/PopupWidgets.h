#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Button;
}  // namespace engine
class LocalizedText;
class PopupBackground;

// The pieces the shared popups are drawn from: the UI kit's pictures (with the nine-slice borders
// of the sprite list), translated labels and buttons.
namespace popupkit {

// The kit's colours.
constexpr engine::Color kInk = engine::Color::FromRgb(0x4A2F3C);
constexpr engine::Color kCream = engine::Color::FromRgb(0xFFF6E6);
constexpr engine::Color kDim = engine::Color::FromRgb(0x1E1420, 0.62f);

// The picture at a resource path under Sprites/ with its border and pixels per unit.
engine::SpriteRegion Sprite(const std::string& path);

engine::RectTransform* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size);
engine::RectTransform* Stretched(const std::string& name, engine::GameObject* parent);
// What a screen is built under: the parent given, or else a canvas of its own at that sorting order.
engine::GameObject* CanvasUnless(engine::GameObject* parent, const std::string& canvasName, int sortingOrder);
// A rect between two anchors, its edges moved in from them by the offsets.
engine::RectTransform* Inset(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                             engine::Vector2 anchorMax, engine::Vector2 offsetMin, engine::Vector2 offsetMax);
// Fills the rect with a colour, or with a kit picture (sliced) tinted by it.
engine::Image* Fill(engine::RectTransform* rect, engine::Color colour, const std::string& sprite = "Square");
// A kit picture; sliced when the picture has a border.
engine::Image* Picture(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                       engine::Vector2 position, engine::Vector2 size);
// A centred label with its translated-text component beside it.
LocalizedText* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                     engine::Vector2 size, int fontSize, engine::Color color, bool bold);
// A kit button with a label, calling onClick.
engine::Button* LabelButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                            engine::Vector2 position, engine::Vector2 size, const std::string& key,
                            std::function<void()> onClick, LocalizedText** label = nullptr);
engine::Button* IconButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                           engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick);

// A popup's frame: a dimmed background that reports clicks and a framed window with its title in
// the header. The popup's own component goes on the root.
struct PopupFrame {
  engine::GameObject* root = nullptr;
  engine::GameObject* window = nullptr;
  LocalizedText* title = nullptr;
  PopupBackground* background = nullptr;
};
PopupFrame Frame(const std::string& name, engine::GameObject* parent, engine::Vector2 size);
// The close button in the frame's top-right corner.
engine::Button* CloseButton(const PopupFrame& frame, engine::Vector2 size, std::function<void()> onClick);

}  // namespace popupkit

// Reports clicks on a popup's dimmed background.
class PopupBackground : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::function<void()> onClick;
  bool WantsUpdate() const override { return false; }
  void OnPointerClick(engine::PointerEventData&) override {
    if (onClick) onClick();
  }
};
