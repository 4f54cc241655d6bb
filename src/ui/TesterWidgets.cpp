/*
 * Builds ready-made UI controls by creating an object under the given parent, adding the engine
 * components to it and returning the main one. Button reuses Label for its caption, and the other
 * controls assemble their own children. In each control one graphic takes the pointer and the
 * parts laid over it have raycasts switched off, so a tap on a caption still reaches the control
 * beneath.
 */
#include "ui/TesterWidgets.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "ui/PopupWidgets.h"

namespace testerkit {

// Best fit runs from 14 up to fontSize, so fontSize is a ceiling: long text shrinks to stay inside
// size, and short text does not grow past it.
engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, int fontSize, engine::TextAlign align, bool bold) {
  auto* rect = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* label = rect->gameObject()->AddComponent<engine::Text>();
  label->SetText(text);
  label->SetAlignment(align);
  label->SetColor(popupkit::kInk);
  label->SetFontSize(fontSize);
  label->SetBold(bold);
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(14);
  label->SetResizeTextMaxSize(fontSize);
  label->SetRaycastTarget(false);
  return label;
}

engine::Button* Button(engine::GameObject* parent, const std::string& name, const std::string& text,
                       engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick) {
  engine::Image* image = popupkit::Picture(name, parent, "UI/ButtonPrimary", position, size);
  image->SetRaycastTarget(true);
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  button->onClick.Add(std::move(onClick));
  // The caption box is 30 narrower and 24 lower than the button, raised by 4. A button 100 high
  // gets a box 76 high and a font size of at most 40.
  engine::Text* label = Label(image->gameObject(), "Label", text, {0, 4}, {size.x - 30, size.y - 24},
                              static_cast<int>(size.y * 0.4f), engine::TextAlign::Center, true);
  label->SetColor(popupkit::kCream);
  return button;
}

engine::InputField* Input(engine::GameObject* parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size) {
  engine::Image* box = popupkit::Picture(name, parent, "UI/Panel", position, size);
  box->SetRaycastTarget(true);
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->SetTargetGraphic(box);
  // The text area stretches with the box, kept 24 in from the sides and 8 from top and bottom.
  auto* rect = popupkit::Inset("Text", box->gameObject(), {0, 0}, {1, 1}, {24, 8}, {-24, -8});
  auto* typed = rect->gameObject()->AddComponent<engine::Text>();
  typed->SetAlignment(engine::TextAlign::Left);
  typed->SetColor(popupkit::kInk);
  typed->SetFontSize(static_cast<int>(size.y * 0.42f));
  typed->SetRaycastTarget(false);
  field->SetTextComponent(typed);
  return field;
}

engine::Toggle* Switch(engine::GameObject* parent, const std::string& name, engine::Vector2 position) {
  auto* box = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {150, 80});
  auto* hit = box->gameObject()->AddComponent<engine::Image>();
  // Fully transparent but still a raycast target, so the whole 150 by 80 area can be tapped.
  hit->SetColor(engine::Color(1, 1, 1, 0));
  hit->SetRaycastTarget(true);
  popupkit::Fill(popupkit::Stretched("Off", box->gameObject()), engine::Color::White(), "UI/ToggleOff")
      ->SetRaycastTarget(false);
  engine::Image* on =
      popupkit::Fill(popupkit::Stretched("On", box->gameObject()), engine::Color::White(), "UI/ToggleOn");
  on->SetRaycastTarget(false);
  auto* toggle = box->gameObject()->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(hit);
  // The toggle drives just the "On" picture; "Off" stays drawn underneath and shows whenever "On"
  // is hidden.
  toggle->SetGraphic(on);
  return toggle;
}

}  // namespace testerkit
