#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "ui/localization/LocalizedLanguage.h"

class TranslatedText;

// The game's translation library: one key-to-text table per language, read from the built-in
// text "Wexo Cat - Localization - <code>" on first use and kept, the current language by member
// name, and the texts that follow it. English is the fallback table.
class LocalizationLibrary {
 public:
  static constexpr const char* kTablePrefix = "Wexo Cat - Localization - ";
  // Where the library keeps the current language's member name.
  static constexpr const char* kCurrentLanguageKey = "Localization.CurrentLanguage";

  // A translation found for a key: its text (owned by the kept table) and whether it is in the
  // current language (primary) or came from the English table.
  struct Translation {
    const std::string* text = nullptr;
    bool primary = false;
  };

  static const std::string& CurrentLanguage();
  // Takes a member name of LocalizedLanguage; an unknown name is logged and ignored.
  static bool SetCurrentLanguage(const std::string& name);
  // Writes the name under kCurrentLanguageKey.
  static void SaveCurrentLanguage(const std::string& name);

  // The key's text in the current language, else in English, else nothing.
  static std::optional<Translation> Find(const std::string& key);
  static bool HasTranslation(const std::string& key) { return Find(key).has_value(); }
  // The key's text with the tokens filled in, or the fallback when there is none or it is empty.
  static std::string GetTranslation(const std::string& key, const std::string& fallback = {},
                                    const std::vector<std::string>& tokens = {});
  // Adds texts to the table of a language code ("en", "zh-Hans"), replacing texts of the same key,
  // and re-translates the shown texts. False for a code the game has no language for.
  static bool AddTranslations(std::string_view code, const std::map<std::string, std::string>& entries);
  // The English table, read once: the dictionary the UI texts fall back to.
  static const std::unordered_map<std::string, std::string>& FallbackDictionary();
  // Fills {0}, {1}... with the tokens; holes without a token stay as written.
  static std::string FillTokens(const std::string& text, const std::vector<std::string>& tokens);

  // Texts update themselves on every language change while registered. A forced update
  // re-translates every registered text, else only those shown in another language.
  static void Register(TranslatedText* text);
  static void Unregister(TranslatedText* text);
  static void UpdateTranslations(bool force);
  static size_t RegisteredCount();

 private:
  using Table = std::unordered_map<std::string, std::string>;
  struct State {
    std::array<std::optional<Table>, kLocalizedLanguageCount> tables;
    int current = -1;  // read from the stored key on first use
    std::string currentName;
    std::vector<engine::Ref<TranslatedText>> registered;
  };
  static constexpr engine::Shared<&State::tables> tables{};
  static constexpr engine::Shared<&State::current> current{};
  static constexpr engine::Shared<&State::currentName> currentName{};
  static constexpr engine::Shared<&State::registered> registered{};

  static int CurrentIndex();
  static const Table& TableOf(int language);
  friend class TranslatedText;
};

// The library's translated-text component: the translation key, the literal shown when there is
// no translation, and the tokens filled into the text. Registered with the library while enabled.
class TranslatedText : public engine::Component {
 public:
  const std::string& translationKey() const { return key_; }
  const std::string& fallbackText() const { return fallback_; }

  // Fetches the key's translation again and shows it.
  void RefreshTranslation();
  void RegisterToken(int index, const std::string& value);
  void UnregisterToken(int index);
  void UnregisterAllTokens();
  const std::vector<std::string>& tokens() const { return tokens_; }

  // Shows a translation (or, with none, the fallback text).
  virtual void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) = 0;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 protected:
  // Set once code gave the text a key or a literal; before that an update leaves it alone.
  bool hasContent_ = false;
  std::string key_;
  std::string fallback_;

 private:
  friend class LocalizationLibrary;
  std::vector<std::string> tokens_;
  int shownLanguage_ = -1;
  bool registered_ = false;
};
