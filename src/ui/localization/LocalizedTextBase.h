#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "ui/localization/LocalizationLibrary.h"

namespace engine {
class Text;
}

// What the UI text and the world text share: the engine text they show on, keys and literals set
// by code, the prefix, and fetching again after a reset of the language.
class LocalizedTextBase : public TranslatedText {
 public:
  // The engine text on the same object, found on first use and kept.
  engine::Text* Text();
  void SetText(engine::Text* text);

  // Shows the key's translation; the same key again does nothing unless forced.
  void ChangeTranslationKey(const std::string& key, bool force = false);
  void ChangeTranslationKey(const std::string& key, const std::string& prefixText);
  // A literal prefix would otherwise pick the bool overload.
  void ChangeTranslationKey(const std::string& key, const char* prefixText) {
    ChangeTranslationKey(key, std::string(prefixText));
  }
  // Shows the literal, also after language changes.
  void SetTextLocalized(const std::string& literal);
  // Shows at the next update.
  void SetPrefixString(const std::string& text);

  void OnEnable() override;
  void OnDisable() override;

  // Scene data.
  bool printOnTextChange = false;
  engine::Event<> onTextUpdate;
  bool isOutlined = false;
  std::string prefix;
  // Set once code changes the key or sets a literal; from then on every update re-applies the font.
  bool forceUpdateFont = false;

 protected:
  void SetShownText(std::string text);
  std::string ShownText();
  void PrintTextUpdate(bool print);
  void LogForcedFont(const std::string& font);

  engine::Ref<engine::Text> text_;
  engine::EventHandle resetHandle_ = 0;
};
