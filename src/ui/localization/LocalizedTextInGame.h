#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "ui/localization/LocalizationLibrary.h"

namespace engine {
class Text;
}

// A translated text placed in the game world (an engine text on a canvas the camera places). It
// takes a font at its first update and afterwards only when code changed its key or literal; it
// has no suffix, material or theme outline.
class LocalizedTextInGame : public TranslatedText {
 public:
  engine::Text* Text();
  void SetText(engine::Text* text);

  void ChangeTranslationKey(const std::string& key, bool force = false);
  void ChangeTranslationKey(const std::string& key, const std::string& prefixText);
  // A literal prefix would otherwise pick the bool overload.
  void ChangeTranslationKey(const std::string& key, const char* prefixText) {
    ChangeTranslationKey(key, std::string(prefixText));
  }
  void SetTextLocalized(const std::string& literal);
  void SetPrefixString(const std::string& text);

  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;
  void UpdateFont(bool print, bool force);
  void UpdateFontDefault();

  void OnEnable() override;
  void OnDisable() override;

  // Never cleared: the world text keeps the font it took.
  bool fontUpdated = false;
  bool printOnTextChange = false;
  engine::Event<> onTextUpdate;
  bool isOutlined = false;
  std::string prefix;
  bool forceUpdateFont = false;

 private:
  void SetShownText(std::string text);
  void PrintTextUpdate(bool print);

  engine::Ref<engine::Text> text_;
  engine::EventHandle resetHandle_ = 0;
};
