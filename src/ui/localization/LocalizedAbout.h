#pragma once

#include "ui/localization/LocalizedText.h"

// The "about" text of the current language, read whole from its text asset.
class LocalizedAbout : public LocalizedText {
 public:
  // Its text comes from the manager, so it has something to show without a key.
  LocalizedAbout() { hasContent_ = true; }
  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;
};
