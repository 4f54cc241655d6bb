/*
 * Ties a translated component to its engine text and turns a change of key or literal into a
 * refresh. Each change stores the new content, marks the font to be applied again and refreshes at
 * once. While enabled, the component also refreshes when the language is reset. Without an engine
 * text, writes are dropped and reads give an empty string.
 */
#include "ui/localization/LocalizedTextBase.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/GameSystem.h"
#include "ui/localization/LocalizationManager.h"

namespace {

std::string ParentName(const engine::Component& c) {
  const engine::GameObject* parent = c.gameObject() ? c.gameObject()->parent() : nullptr;
  return parent ? parent->name() : std::string();
}

}  // namespace

engine::Text* LocalizedTextBase::Text() {
  if (!text_.Get() && gameObject()) text_ = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  return text_.Get();
}

void LocalizedTextBase::SetText(engine::Text* text) {
  text_ = engine::Ref<engine::Text>(text);
}

void LocalizedTextBase::SetShownText(std::string text) {
  if (auto* t = Text()) t->SetText(std::move(text));
}

std::string LocalizedTextBase::ShownText() {
  auto* t = Text();
  return t ? t->text() : std::string();
}

void LocalizedTextBase::OnEnable() {
  resetHandle_ = LocalizationManager::OnResetLanguage.Add([this] { RefreshTranslation(); }, this);
  TranslatedText::OnEnable();
}

void LocalizedTextBase::OnDisable() {
  TranslatedText::OnDisable();
  LocalizationManager::OnResetLanguage.Remove(resetHandle_);
  resetHandle_ = 0;
}

void LocalizedTextBase::ChangeTranslationKey(const std::string& key, bool force) {
  if (key == key_ && !force) return;
  // An unknown key is logged and leaves the current key, text and font flag as they were.
  if (!LocalizationLibrary::HasTranslation(key)) {
    GameSystem::Log("Cannot find key = " + key + " in key dictionary. Return null.", LogLevel::Error);
    return;
  }
  GameSystem::Log(name() + " change translation key to " + key, LogLevel::Debug);
  forceUpdateFont = true;
  key_ = key;
  hasContent_ = true;
  RefreshTranslation();
}

void LocalizedTextBase::ChangeTranslationKey(const std::string& key, const std::string& prefixText) {
  // Stored before the change, which refreshes at once. Forcing it lets a new prefix show even when
  // the key stays the same.
  prefix = prefixText;
  ChangeTranslationKey(key, true);
}

void LocalizedTextBase::SetTextLocalized(const std::string& literal) {
  // With the key cleared, a later ChangeTranslationKey back to the old key is not taken for a
  // repeat.
  key_.clear();
  fallback_ = literal;
  hasContent_ = true;
  forceUpdateFont = true;
  RefreshTranslation();
}

void LocalizedTextBase::SetPrefixString(const std::string& text) {
  prefix = text;
}

void LocalizedTextBase::PrintTextUpdate(bool print) {
  if (print || printOnTextChange) {
    GameSystem::Log(ParentName(*this) + " " + name() + " just update text.", LogLevel::Debug);
  }
}

void LocalizedTextBase::LogForcedFont(const std::string& font) {
  GameSystem::Log(ParentName(*this) + " " + name() + " force update font " + font, LogLevel::Debug);
}
