/*
 * Builds small pieces of UI in code. Rect makes an object and places it under its parent; Block,
 * Label and Button call it and add their components to the object it made. OverlayCanvas makes a
 * root of its own that such pieces can be hung under. Of these pieces only a button's image is a
 * raycast target, so blocks and labels leave presses to what lies beneath them.
 */
#include "platform/sdk/StandInView.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace platform::standinview {

engine::RectTransform* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  auto* rt = go->GetTransform<engine::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::GameObject* OverlayCanvas(const std::string& name, int sortingOrder) {
  auto* root = engine::GameObject::CreateWith<engine::RectTransform>(name);
  // A scene change does not remove this root, so whoever shows the view has to destroy it.
  engine::GameObject::DontDestroyOnLoad(root);
  root->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
  root->AddComponent<engine::CanvasScaler>();
  return root;
}

engine::Image* Block(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                     engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size, engine::Color color) {
  auto* image = Rect(name, parent, anchorMin, anchorMax, position, size)->gameObject()->AddComponent<engine::Image>();
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 position, engine::Vector2 size,
                    const std::string& text, int fontSize, engine::Color color, bool bold) {
  auto* label =
      Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)->gameObject()->AddComponent<engine::Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetBold(bold);
  label->SetAlignment(engine::TextAlign::Center);
  label->SetColor(color);
  label->SetResizeTextForBestFit(true);
  // Text too long for its box may shrink to half the asked size but never grows past it: 52 allows
  // 26 to 52, and an odd size rounds down, 25 to 12.
  label->SetResizeTextMinSize(fontSize / 2);
  label->SetResizeTextMaxSize(fontSize);
  // In a button the label lies over the image; as a raycast target it would take the presses meant
  // for the image.
  label->SetRaycastTarget(false);
  return label;
}

engine::GameObject* Button(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                           engine::Vector2 size, const std::string& label, engine::Color color, engine::Color ink,
                           std::function<void()> onClick) {
  engine::GameObject* go = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)->gameObject();
  auto* image = go->AddComponent<engine::Image>();
  image->SetColor(color);
  image->SetRaycastTarget(true);
  auto* button = go->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  button->onClick.Add(std::move(onClick));
  // The label is centred and as large as the button, so its best fit works against the button's
  // full area.
  Label("Label", go, {0, 0}, size, label, 52, ink);
  return go;
}

}  // namespace platform::standinview
