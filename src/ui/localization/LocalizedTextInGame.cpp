/*
 * Writes the translation or the fallback to a world text, chooses the font, adds the prefix and
 * then tells listeners. After the first font is taken, UpdateFont acts again only when forced by
 * its caller or by forceUpdateFont, while UpdateFontDefault does nothing more.
 */
#include "ui/localization/LocalizedTextInGame.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/GameSystem.h"
#include "ui/localization/LocalizationManager.h"

void LocalizedTextInGame::UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) {
  // The world text shows the fallback for a missing or empty translation, with no English step.
  if (translation && !translation->text->empty()) {
    SetShownText(LocalizationLibrary::FillTokens(*translation->text, tokens()));
  } else {
    SetShownText(fallback_);
  }
  if (translation && translation->primary && !translation->text->empty()) {
    UpdateFont(printOnTextChange, forceUpdateFont);
  } else {
    UpdateFontDefault();
  }
  // The body was rewritten above, so the prefix is added once per update and does not pile up.
  if (!prefix.empty()) {
    if (auto* t = Text()) SetShownText(prefix + t->text());
  }
  onTextUpdate.Invoke();
}

void LocalizedTextInGame::UpdateFont(bool print, bool force) {
  LocalizationManager* manager = LocalizationManager::instance.Get();
  if (!(force || forceUpdateFont || (manager && !fontUpdated))) return;
  // Leaving before the flag is set lets a later update take the font once a manager exists.
  if (!manager) return;
  const std::string& font = manager->GetFont(isOutlined);
  fontUpdated = true;
  if (auto* t = Text()) t->SetFont(font);
  PrintTextUpdate(print);
  if (force) LogForcedFont(font);
}

void LocalizedTextInGame::UpdateFontDefault() {
  LocalizationManager* manager = LocalizationManager::instance.Get();
  if (!manager || fontUpdated) return;
  if (auto* t = Text()) t->SetFont(manager->GetDefaultFont(isOutlined));
  fontUpdated = true;
  PrintTextUpdate(false);
}
