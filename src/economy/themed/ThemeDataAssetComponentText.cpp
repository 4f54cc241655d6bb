/*
 * Recolours a label and sets its outline from two ThemeManager events, one for a single text id
 * and one for every text. Both handlers unpack their record and meet in Apply, which hands the
 * outline to the localized text when there is one and otherwise to the label.
 */
#include "economy/themed/ThemeDataAssetComponentText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/GameSystem.h"
#include "ui/localization/LocalizedText.h"

namespace {

engine::Color ToColor(const ItemColor& c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

void ThemeDataAssetComponentText::OnEnable() {
  // OnEnable runs each time the object is shown again, but the subscriptions outlive a disable; a
  // non-zero handle stops a second one from being added.
  if (textHandle_ == 0) {
    textHandle_ =
        ThemeManager::OnThemSelectedChangeText.Add([this](const ThemeComponentText& data) { ChangeDataText(data); });
  }
  if (allTextHandle_ == 0) {
    allTextHandle_ = ThemeManager::OnThemSelectedChangeAllText.Add(
        [this](const ThemeComponentTextAll& data) { ChangeDataAllText(data); });
  }
}

void ThemeDataAssetComponentText::OnDestroy() {
  ThemeManager::OnThemSelectedChangeText.Remove(textHandle_);
  ThemeManager::OnThemSelectedChangeAllText.Remove(allTextHandle_);
  textHandle_ = 0;
  allTextHandle_ = 0;
}

void ThemeDataAssetComponentText::ChangeDataText(const ThemeComponentText& data) {
  if (data.id != id) return;
  Apply(data.isOutLined, ToColor(data.textColor), ToColor(data.outlinedColor));
}

// There is no id test here, so the record reaches each subscribed label.
void ThemeDataAssetComponentText::ChangeDataAllText(const ThemeComponentTextAll& data) {
  Apply(data.isOutLined, ToColor(data.textColorChangeToAll), ToColor(data.outlinedColorChangeToAll));
}

void ThemeDataAssetComponentText::Apply(bool isOutLined, engine::Color textColor, engine::Color outlinedColor) {
  engine::Text* text = label.Get();
  if (!text) {
    // A missing label does not end the method, because the localized text below can still take the
    // outline.
    GameSystem::Log("ThemeDataAssetComponentText: label is null on object:" + gameObject()->name(), LogLevel::Warning);
  } else {
    text->SetColor(textColor);
  }
  if (LocalizedText* localized = localizedText.Get()) {
    if (isOutLined) localized->SetOutlineColor(outlinedColor);
    localized->SetOutLined(isOutLined);
    return;
  }
  if (!isOutLined || !text) return;
  // Without a localized text the label keeps its own font; its material carries the outline.
  text->material().SetColor(kOutlineColorProperty, outlinedColor);
  text->SetOutlineColor(outlinedColor);
}
