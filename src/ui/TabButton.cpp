/*
 * Turns a toggle into a tab and reports its selection through onSelected. A tap arrives through
 * the toggle's change event, while code calls Select, which sets the toggle silently; both end in
 * UpdateView. A tab knows nothing of its neighbours, so whoever listens must unselect the others
 * and set the heights.
 */
#include "ui/TabButton.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTweens.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"
#include "ui/StateWidgets.h"
#include "ui/audio/SoundManager.h"
#include "ui/base/NotificationCount.h"

void TabButton::Awake() {
  if (engine::Toggle* t = toggle()) t->onValueChanged.Add([this](bool isOn) { OnValueChanged(isOn); }, this);
}

void TabButton::OnDestroy() {
  if (engine::Toggle* t = _toggle.Get()) t->onValueChanged.RemoveOwner(this);
  engine::Tweens::Kill(this);
}

engine::Toggle* TabButton::toggle() {
  if (!_toggle) _toggle = GetComponent<engine::Toggle>();
  return _toggle.Get();
}

engine::RectTransform* TabButton::Rect() {
  if (!rect) rect = gameObject()->GetTransform<engine::RectTransform>();
  return rect.Get();
}

// Only the player switches the toggle with notification; code selects without it.
void TabButton::OnValueChanged(bool isOn) {
  SoundManager::PlayClickSfx();
  if (!isOn) return;
  // Listeners run before this tab takes its selected look.
  onSelected.Invoke(this);
  UpdateView(true);
}

void TabButton::Select(bool invokeEvent) {
  if (invokeEvent) onSelected.Invoke(this);
  if (engine::Toggle* t = toggle()) t->SetIsOnWithoutNotify(true);
  UpdateView(true);
}

void TabButton::UnSelect() {
  if (engine::Toggle* t = toggle()) {
    // UpdateView locks the toggle when selecting but never unlocks it, so this is what makes the
    // tab tappable again.
    t->SetInteractable(true);
    t->SetIsOnWithoutNotify(false);
  }
  UpdateView(false);
}

void TabButton::UpdateView(bool isSelected) {
  if (isSelected) {
    if (engine::Toggle* t = toggle()) t->SetInteractable(false);
  }
  for (const auto& states : spriteStates) {
    if (SpriteStates* s = states.Get()) s->SetState(isSelected);
  }
  engine::Image* image = icon.Get();
  // A tab without an icon ends here: its toggle and sprites have changed, its label has not.
  if (!image) return;
  if (ColorState* colors = GetComponent<ColorState>()) {
    // The ColorState beside the toggle supplies the icon's colour, then paints its own graphic
    // with the same one.
    image->SetColor(colors->GetColor(isSelected));
    colors->SetColor(isSelected);
  } else {
    GameSystem::Log("TabButton " + name() + ": an icon without a ColorState keeps its colour", LogLevel::Error);
  }
  const float side = static_cast<float>(isSelected ? SIZE_IMAGE_SELECTED : SIZE_IMAGE_UNSELECTED);
  if (auto* iconRect = image->gameObject()->GetTransform<engine::RectTransform>()) iconRect->SetSizeDelta({side, side});
  if (engine::Text* label = tmpLabel.Get()) label->SetFontSize(isSelected ? SIZE_TEXT_SELECTED : SIZE_TEXT_UNSELECTED);
}

void TabButton::UpdateSize(float height) {
  engine::RectTransform* r = Rect();
  if (!r || r->sizeDelta().y == height) return;
  // The old resize shares this owner, so it is ended before two tweens pull at one height.
  engine::Tweens::Kill(this);
  engine::UiTweens::SizeHeight(*r, height, kResizeSeconds).SetId(this);
}

void TabButton::SetImage(const engine::SpriteRegion& sprite) {
  if (engine::Image* image = icon.Get()) image->SetSprite(sprite);
}

void TabButton::SetLabelName(const std::string& text) {
  if (engine::Text* label = tmpLabel.Get()) label->SetText(text);
}

// Select and UnSelect write the same flag, so this lasts only until the next of them.
void TabButton::SetEnabled(bool enabled) {
  if (engine::Toggle* t = toggle()) t->SetInteractable(enabled);
}
