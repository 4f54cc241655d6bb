/*
 * Shows the current language's whole about text in place of the translation; without a manager or
 * text, nothing changes.
 */
#include "ui/localization/LocalizedAbout.h"

#include "ui/localization/LocalizationManager.h"

void LocalizedAbout::UpdateTranslation(const std::optional<LocalizationLibrary::Translation>&) {
  LocalizationManager* manager = LocalizationManager::instance.Get();
  if (!manager) return;
  auto about = manager->GetAboutUsTextAsset();
  if (!about) return;
  SetShownText(*about);
  UpdateFont(false, true);
}
