/*
 * Switches colours, sprites or font materials between an active and an inactive look. Callers go
 * through SetState; for colours it leads to the virtual SetColor, which is how a list of graphics
 * replaces the single one. Unset references are skipped.
 */
#include "ui/StateWidgets.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ColorState::SetState(bool isActive) {
  SetColor(isActive);
}

void ColorState::SetColor(bool isActive) {
  if (engine::Graphic* g = graphic.Get()) g->SetColor(GetColor(isActive));
}

engine::Color ColorState::GetColor(bool isActive) const {
  return isActive ? colorActive : colorInActive;
}

void ColorState::SetInActiveColorData(engine::Color color) {
  // One step is remembered: after grey replaces white and red replaces grey, the restore brings
  // back grey.
  defaultInActiveColor = colorInActive;
  colorInActive = color;
}

void ColorState::SetDefaultInactiveColorData() {
  colorInActive = defaultInActiveColor;
}

void ColorStateObjects::SetColor(bool isActive) {
  const engine::Color color = GetColor(isActive);
  for (const auto& object : objects) {
    if (engine::Graphic* g = object.Get()) g->SetColor(color);
  }
}

void SpriteStates::SetState(bool isActive) {
  if (!_image) _image = GetComponent<engine::Image>();
  engine::Image* image = _image.Get();
  if (!image) return;
  image->SetSprite(isActive ? spriteActive : spriteInActive);
  if (useNativeSize) image->SetNativeSize();
}

void TMPMaterialStates::Awake() {
  if (!component) component = GetComponent<engine::Text>();
}

void TMPMaterialStates::SetState(bool isActive) {
  // Looked up here as well, so a call made before Awake still finds the text.
  if (!component) component = GetComponent<engine::Text>();
  engine::Text* text = component.Get();
  if (!text) return;
  const auto& material = isActive ? activeMaterial : inActiveMaterial;
  // A missing material leaves the text with the one it has.
  if (material) text->SetSharedMaterial(material);
}

void StateToggleObjects::SetState(bool isActive) {
  for (const auto& object : objects) {
    if (StateToggle* toggle = object.Get()) toggle->SetState(isActive);
  }
}
