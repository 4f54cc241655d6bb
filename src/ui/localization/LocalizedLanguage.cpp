/*
 * Converts a display language to and from its stored number and its name, using the position in
 * the names array.
 */
#include "ui/localization/LocalizedLanguage.h"

std::string ToText(LocalizedLanguage language) {
  const int value = static_cast<int>(language);
  // Guards the array index: 10 gives "Russian", while 11 or -1 comes back as its digits.
  if (value < 0 || value >= kLocalizedLanguageCount) return std::to_string(value);
  return std::string(kLocalizedLanguageNames[static_cast<size_t>(value)]);
}

std::optional<LocalizedLanguage> LocalizedLanguageFromValue(int value) {
  if (value < 0 || value >= kLocalizedLanguageCount) return std::nullopt;
  return static_cast<LocalizedLanguage>(value);
}

std::optional<LocalizedLanguage> LocalizedLanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kLocalizedLanguageNames.size(); ++i) {
    // The match is exact and case-sensitive, so "english" finds nothing.
    if (kLocalizedLanguageNames[i] == name) return static_cast<LocalizedLanguage>(i);
  }
  return std::nullopt;
}
