/*
 * Puts one translation inside another: the outer key's text is built first, then its {0} is filled
 * with the second key's translation.
 */
#include "ui/localization/LocalizedStringKey.h"

#include "engine/Format.h"

void LocalizedStringKey::SetFormatString(const std::string& key) {
  formatStringKey = key;
  UpdateTranslation(LocalizationLibrary::Find(translationKey()));
}

void LocalizedStringKey::UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) {
  LocalizedText::UpdateTranslation(translation);
  if (formatStringKey.empty()) return;
  const std::string inner = LocalizationLibrary::GetTranslation(formatStringKey, std::string(), tokens());
  // An empty inner text leaves the outer one as shown, {0} included.
  if (inner.empty()) return;
  SetShownText(engine::FormatArgs(ShownText(), {inner}));
}
