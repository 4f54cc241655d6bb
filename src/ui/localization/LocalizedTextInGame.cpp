#include "ui/localization/LocalizedTextInGame.h"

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

engine::Text* LocalizedTextInGame::Text() {
  if (!text_.Get() && gameObject()) text_ = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  return text_.Get();
}

void LocalizedTextInGame::SetText(engine::Text* text) {
  text_ = engine::Ref<engine::Text>(text);
}

void LocalizedTextInGame::SetShownText(std::string text) {
  if (auto* t = Text()) t->SetText(std::move(text));
}

void LocalizedTextInGame::OnEnable() {
  resetHandle_ = LocalizationManager::OnResetLanguage.Add([this] { RefreshTranslation(); }, this);
  TranslatedText::OnEnable();
}

void LocalizedTextInGame::OnDisable() {
  TranslatedText::OnDisable();
  LocalizationManager::OnResetLanguage.Remove(resetHandle_);
  resetHandle_ = 0;
}

void LocalizedTextInGame::ChangeTranslationKey(const std::string& key, bool force) {
  if (key == key_ && !force) return;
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

void LocalizedTextInGame::ChangeTranslationKey(const std::string& key, const std::string& prefixText) {
  prefix = prefixText;
  ChangeTranslationKey(key, true);
}

void LocalizedTextInGame::SetTextLocalized(const std::string& literal) {
  key_.clear();
  fallback_ = literal;
  hasContent_ = true;
  forceUpdateFont = true;
  RefreshTranslation();
}

void LocalizedTextInGame::SetPrefixString(const std::string& text) {
  prefix = text;
}

void LocalizedTextInGame::UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) {
  // The world text shows the fallback for a missing or empty translation, with no English step.
  if (translation && !translation->text->empty()) {
    SetShownText(LocalizationLibrary::FillTokens(*translation->text, tokens()));
  } else {
    SetShownText(fallback_);
  }
  if (translation && translation->primary && !translation->text->empty()) {
    UpdateFont(printOnTextChange, forceUpdateFont);
  } else {
    UpdateFontDefault();
  }
  if (!prefix.empty()) {
    if (auto* t = Text()) SetShownText(prefix + t->text());
  }
  onTextUpdate.Invoke();
}

void LocalizedTextInGame::PrintTextUpdate(bool print) {
  if (print || printOnTextChange) {
    GameSystem::Log(ParentName(*this) + " " + name() + " just update text.", LogLevel::Debug);
  }
}

void LocalizedTextInGame::UpdateFont(bool print, bool force) {
  LocalizationManager* manager = LocalizationManager::instance.Get();
  if (!(force || forceUpdateFont || (manager && !fontUpdated))) return;
  if (!manager) return;
  const std::string& font = manager->GetFont(isOutlined);
  fontUpdated = true;
  if (auto* t = Text()) t->SetFont(font);
  PrintTextUpdate(print);
  if (force) GameSystem::Log(ParentName(*this) + " " + name() + " force update font " + font, LogLevel::Debug);
}

void LocalizedTextInGame::UpdateFontDefault() {
  LocalizationManager* manager = LocalizationManager::instance.Get();
  if (!manager || fontUpdated) return;
  if (auto* t = Text()) t->SetFont(manager->GetDefaultFont(isOutlined));
  fontUpdated = true;
  PrintTextUpdate(false);
}
