/*
 * Rebuilds a UI text on each translation update: the body is written first, then font and outline
 * are applied, then prefix and suffix go around the body, and listeners are told last. Because the
 * body is written anew each time, repeated updates don't stack prefixes. fontUpdated_ is cleared
 * at the start of an update and set by the font methods, which keeps the default font from being
 * applied twice.
 */
#include "ui/localization/LocalizedText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/GameSystem.h"
#include "ui/localization/LocalizationManager.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void LocalizedText::ChangeTranslationKeyWithNativeText(const std::string& key, const std::string& literal, bool force) {
  if (LocalizationLibrary::HasTranslation(key)) {
    ChangeTranslationKey(key, force);
  } else {
    SetTextLocalized(literal);
  }
}

void LocalizedText::SetSuffixString(const std::string& text, bool updateNow) {
  // The immediate update strips the old suffix by its stored value, so the new one may be stored
  // only afterwards.
  if (updateNow) UpdateSuffixImmediately(text);
  suffix = text;
}

// With the stored suffix " x2" and "Coins x2" on screen, passing " x3" shows "Coins x3". The
// stored suffix is not changed here.
void LocalizedText::UpdateSuffixImmediately(const std::string& newSuffix) {
  std::string shown = ShownText();
  // Only a suffix that really ends the text is ours to replace.
  if (!suffix.empty() && EndsWith(shown, suffix)) shown.resize(shown.size() - suffix.size());
  SetShownText(shown + newSuffix);
}

void LocalizedText::SetOutLined(bool outlined) {
  isOutlinedByTheme = outlined;
  // Forced, because fontUpdated_ is normally set by now and would skip the outline change.
  UpdateFont(false, true);
}

void LocalizedText::SetOutlineColor(engine::Color color) {
  outlineColorByTheme = color;
  if (auto* t = Text()) t->SetOutlineColor(color);
}

void LocalizedText::ApplyLibraryUpdate(const std::optional<LocalizationLibrary::Translation>& translation) {
  fontUpdated_ = false;
  if (translation && !translation->text->empty()) {
    SetShownText(LocalizationLibrary::FillTokens(*translation->text, tokens()));
    return;
  }
  // An empty translation looks its key up in the fallback dictionary first; no translation at all
  // goes straight to the literal.
  if (translation) {
    const auto& english = LocalizationLibrary::FallbackDictionary();
    auto it = english.find(key_);
    SetShownText(it != english.end() ? LocalizationLibrary::FillTokens(it->second, tokens()) : fallback_);
  } else {
    SetShownText(fallback_);
  }
  OnTextSetToFallback();
}

void LocalizedText::UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) {
  ApplyLibraryUpdate(translation);
  // An empty translation is no translation: it shows English, in the default font.
  if (translation && translation->primary && !translation->text->empty()) {
    // A translation that is not primary keeps its text but takes the default font below.
    UpdateFont(printOnTextChange, forceUpdateFont);
  } else {
    UpdateFontDefault();
  }
  ApplyPrefix();
  ApplySuffix();
  onTextUpdate.Invoke();
}

void LocalizedText::OnTextSetToFallback() {
  UpdateFontDefault();
}

void LocalizedText::ApplyPrefix() {
  if (!prefix.empty()) SetShownText(prefix + ShownText());
}

void LocalizedText::ApplySuffix() {
  if (!suffix.empty()) SetShownText(ShownText() + suffix);
}

void LocalizedText::HandleOutline() {
  if (!isOutlined) return;
  if (auto* t = Text()) t->SetBold(true);
}

void LocalizedText::UpdateFont(bool print, bool force) {
  LocalizationManager* manager = LocalizationManager::instance.Get();
  if (!(force || forceUpdateFont || (manager && !fontUpdated_))) return;
  // Without a manager there is no font to take; the text keeps its own.
  if (!manager) return;
  const std::string& font = manager->GetFont(isOutlined);
  TextMaterialPtr material = manager->GetMaterial(isOutlined || isOutlinedByTheme);
  fontUpdated_ = true;
  if (auto* t = Text()) {
    t->SetFont(font);
    // A material of width 0 is still applied after an outlined one, so that it takes the old
    // outline off.
    if (material && (material->outlineWidth > 0 || outlineApplied_)) {
      t->SetOutlineWidth(material->outlineWidth);
      t->SetOutlineColor(material->outlineColor);
      outlineApplied_ = material->outlineWidth > 0;
    }
    // The text's own colour over the material's: the material is shared by the whole language.
    if (isOutlinedByTheme) {
      t->SetOutlineColor(outlineColorByTheme);
    } else if (isOutlined) {
      t->SetOutlineColor(kDefaultOutlineColor);
    }
  }
  HandleOutline();
  PrintTextUpdate(print);
  if (force) LogForcedFont(font);
}

void LocalizedText::UpdateFontDefault() {
  LocalizationManager* manager = LocalizationManager::instance.Get();
  // A set flag means this update already has its font, for example from OnTextSetToFallback.
  if (!manager || fontUpdated_) return;
  if (auto* t = Text()) {
    t->SetFont(manager->GetDefaultFont(isOutlined));
    if (isOutlinedByTheme) t->SetOutlineColor(outlineColorByTheme);
  }
  fontUpdated_ = true;
  HandleOutline();
  PrintTextUpdate(false);
}

void LocalizedPopupDownloadGeneral::UpdateTranslation(
    const std::optional<LocalizationLibrary::Translation>& translation) {
  // While the flag is set the whole update is dropped, font and onTextUpdate included; clearing it
  // does not replay the update.
  if (IgnoreUpdateTranslation) return;
  LocalizedText::UpdateTranslation(translation);
}
