#pragma once

#include <string>

#include "ui/localization/LocalizedText.h"

// A translated text whose {0} shows the translation of a second key.
class LocalizedStringKey : public LocalizedText {
 public:
  // Stores the key and updates at once.
  void SetFormatString(const std::string& key);
  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;

  std::string formatStringKey;
};
