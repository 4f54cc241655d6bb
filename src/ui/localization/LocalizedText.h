#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "ui/localization/LocalizationLibrary.h"

namespace engine {
class Text;
}

// A UI text that follows the display language: it shows the translation of its key, or a literal
// set by code, in the current language's font and material.
class LocalizedText : public TranslatedText {
 public:
  // The theme catalogue's default outline colour, taken by texts outlined in the scene.
  static constexpr engine::Color kDefaultOutlineColor = engine::Color::White();

  // The UI text on the same object, found on first use and kept.
  engine::Text* Text();
  void SetText(engine::Text* text);

  // Shows the key's translation; the same key again does nothing unless forced.
  void ChangeTranslationKey(const std::string& key, bool force = false);
  void ChangeTranslationKey(const std::string& key, const std::string& prefixText);
  // A literal prefix would otherwise pick the bool overload.
  void ChangeTranslationKey(const std::string& key, const char* prefixText) {
    ChangeTranslationKey(key, std::string(prefixText));
  }
  void ChangeTranslationKeyWithNativeText(const std::string& key, const std::string& literal, bool force = false);
  // Shows the literal, also after language changes.
  void SetTextLocalized(const std::string& literal);
  // Shows at the next update.
  void SetPrefixString(const std::string& text);
  void SetSuffixString(const std::string& text, bool updateNow);
  void UpdateSuffixImmediately(const std::string& newSuffix);
  // The theme's outline on or off, applied at once.
  void SetOutLined(bool outlined);
  // The theme's outline colour for this text only; the language's shared material is untouched.
  void SetOutlineColor(engine::Color color);

  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;
  virtual void OnTextSetToFallback();
  void UpdateFont(bool print, bool force);
  void UpdateFontDefault();
  bool fontUpdated() const { return fontUpdated_; }

  void OnEnable() override;
  void OnDisable() override;

  // Scene data.
  bool printOnTextChange = false;
  engine::Event<> onTextUpdate;
  bool isOutlined = false;
  // Set by the theme.
  bool isOutlinedByTheme = false;
  engine::Color outlineColorByTheme{1, 1, 1, 0};
  std::string prefix;
  std::string suffix;
  // Set once code changes the key or sets a literal; from then on every update re-applies the font.
  bool forceUpdateFont = false;

 protected:
  // The library's own step: the translation with its tokens, else the English text or the literal.
  void ApplyLibraryUpdate(const std::optional<LocalizationLibrary::Translation>& translation);
  void ApplyPrefix();
  void ApplySuffix();
  void HandleOutline();
  void PrintTextUpdate(bool print);
  void SetShownText(std::string text);
  std::string ShownText();

  engine::Ref<engine::Text> text_;
  bool fontUpdated_ = false;
  // The material's outline was put on the text by this component (so the regular one takes it off).
  bool outlineApplied_ = false;
  engine::EventHandle resetHandle_ = 0;
};

// The general download popup's title: holds its text while the popup is open.
class LocalizedPopupDownloadGeneral : public LocalizedText {
 public:
  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;

  bool IgnoreUpdateTranslation = false;
};
