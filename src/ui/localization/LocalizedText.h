#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "ui/localization/LocalizedTextBase.h"

namespace engine {
class Text;
}

// A UI text that follows the display language: it shows the translation of its key, or a literal
// set by code, in the current language's font and material.
class LocalizedText : public LocalizedTextBase {
 public:
  // The theme catalogue's default outline colour, taken by texts outlined in the scene.
  static constexpr engine::Color kDefaultOutlineColor = engine::Color::White();

  void ChangeTranslationKeyWithNativeText(const std::string& key, const std::string& literal, bool force = false);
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

  // Set by the theme.
  bool isOutlinedByTheme = false;
  engine::Color outlineColorByTheme{1, 1, 1, 0};
  std::string suffix;

 protected:
  // The library's own step: the translation with its tokens, else the English text or the literal.
  void ApplyLibraryUpdate(const std::optional<LocalizationLibrary::Translation>& translation);
  void ApplyPrefix();
  void ApplySuffix();
  void HandleOutline();

  bool fontUpdated_ = false;
  // The material's outline was put on the text by this component (so the regular one takes it off).
  bool outlineApplied_ = false;
};

// The general download popup's title: holds its text while the popup is open.
class LocalizedPopupDownloadGeneral : public LocalizedText {
 public:
  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;

  bool IgnoreUpdateTranslation = false;
};
