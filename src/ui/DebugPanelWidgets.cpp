/*
 * Creates centred labels and picture buttons for the debug panels. A button is an image that takes
 * the touches with a label from PlainText laid over it, so a change to PlainText also alters the
 * button captions.
 */
#include "ui/DebugPanelWidgets.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/PopupWidgets.h"

namespace debugkit {

engine::Text* PlainText(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                        engine::Vector2 size, int fontSize, engine::Color colour, const std::string& text) {
  auto* rect = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* label = rect->gameObject()->AddComponent<engine::Text>();
  label->SetAlignment(engine::TextAlign::Center);
  label->SetColor(colour);
  label->SetFontSize(fontSize);
  // Long text shrinks to fit instead of overflowing, down to half the requested size: 34 may go as
  // low as 17.
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(fontSize / 2);
  label->SetResizeTextMaxSize(fontSize);
  // The label takes no touches, so a tap on a button's caption reaches the image behind it.
  label->SetRaycastTarget(false);
  label->SetText(text);
  return label;
}

engine::Button* TextButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                           engine::Vector2 position, engine::Vector2 size, const std::string& text,
                           std::function<void()> onClick, engine::Text** label) {
  engine::Image* image = popupkit::Picture(name, parent, sprite, position, size);
  image->SetRaycastTarget(true);
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  // An empty function is not registered, since calling one would throw.
  if (onClick) button->onClick.Add(std::move(onClick));
  // The caption is inset from the picture and its font is 40% of the height: a 300 by 100 button
  // gets a 260 by 70 caption at size 40.
  engine::Text* caption = PlainText("Label", image->gameObject(), {0, 4}, {size.x - 40, size.y - 30},
                                    static_cast<int>(size.y * 0.4f), engine::Color::White(), text);
  caption->SetBold(true);
  caption->SetOutlineColor(kInk);
  caption->SetOutlineWidth(3.0f);
  if (label) *label = caption;
  return button;
}

}  // namespace debugkit
