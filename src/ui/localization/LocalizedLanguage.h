#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The display languages. The value is what the Language setting stores and the member name is
// the language's name in the translation library; the settings row lists them in this order.
enum class LocalizedLanguage {
  English = 0,
  Vietnamese = 1,
  Spanish = 2,
  Portuguese = 3,
  German = 4,
  Indonesian = 5,
  Japanese = 6,
  Korean = 7,
  Chinese_simplified = 8,
  Chinese_traditional = 9,
  Russian = 10,
};

inline constexpr int kLocalizedLanguageCount = 11;

// Member names and table codes, in value order.
inline constexpr std::array<std::string_view, kLocalizedLanguageCount> kLocalizedLanguageNames = {
    "English",    "Vietnamese", "Spanish", "Portuguese",         "German",
    "Indonesian", "Japanese",   "Korean",  "Chinese_simplified", "Chinese_traditional",
    "Russian"};
inline constexpr std::array<std::string_view, kLocalizedLanguageCount> kLocalizedLanguageCodes = {
    "en", "vi", "es", "pt", "de", "id", "ja", "ko", "zh-Hans", "zh-Hant", "ru"};

// The member name; a value outside the enumeration reads as its number.
std::string ToText(LocalizedLanguage language);
std::optional<LocalizedLanguage> LocalizedLanguageFromValue(int value);
std::optional<LocalizedLanguage> LocalizedLanguageFromName(std::string_view name);
