#pragma once

#include "ui/localization/LocalizedText.h"

// A translated text whose {0} shows a number.
class LocalizedFormat : public LocalizedText {
 public:
  // Shows at the next update.
  void SetFormatNumber(int number) { formatNumber = number; }
  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;

  int formatNumber = 0;
};
