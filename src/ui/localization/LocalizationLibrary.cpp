/*
 * Looks up texts by key for the current language and keeps the enabled texts in step with it.
 * Tables are loaded on first use into shared state, and Find tries the current table before the
 * English one. TranslatedText components register while enabled, and UpdateTranslations hands each
 * a fresh lookup. SetCurrentLanguage changes only the index and name in memory: storing the choice
 * takes SaveCurrentLanguage, and refreshing the shown texts takes UpdateTranslations.
 */
#include "ui/localization/LocalizationLibrary.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"

namespace {
constexpr int kEnglish = static_cast<int>(LocalizedLanguage::English);
}

// Resolves the stored language while the index is still negative and sets currentName with it. A
// name that matches no language gives English, logged unless it is empty; the preference itself is
// not rewritten.
int LocalizationLibrary::CurrentIndex() {
  int& index = current.value();
  if (index < 0) {
    const std::string stored = engine::PlayerPrefs::GetString(kCurrentLanguageKey);
    auto language = LocalizedLanguageFromName(stored);
    if (!stored.empty() && !language) {
      GameSystem::Log("Localization: stored language " + stored + " is unknown; using English", LogLevel::Error);
    }
    index = static_cast<int>(language.value_or(LocalizedLanguage::English));
    currentName = ToText(static_cast<LocalizedLanguage>(index));
  }
  return index;
}

const std::string& LocalizationLibrary::CurrentLanguage() {
  // Called for its side effect, as currentName may still be empty before the stored language is
  // read.
  CurrentIndex();
  return currentName.value();
}

bool LocalizationLibrary::SetCurrentLanguage(const std::string& name) {
  auto language = LocalizedLanguageFromName(name);
  if (!language) {
    GameSystem::Log("Localization: unknown language " + name + "; keeping " + CurrentLanguage(), LogLevel::Error);
    return false;
  }
  current = static_cast<int>(*language);
  currentName = name;
  return true;
}

void LocalizationLibrary::SaveCurrentLanguage(const std::string& name) {
  engine::PlayerPrefs::SetString(kCurrentLanguageKey, name);
  engine::PlayerPrefs::Save();
}

// The language is used as an array index without a check, so it must be a valid member value.
const LocalizationLibrary::Table& LocalizationLibrary::TableOf(int language) {
  std::optional<Table>& slot = tables.value()[static_cast<size_t>(language)];
  if (!slot) {
    const std::string resource = kTablePrefix + std::string(kLocalizedLanguageCodes[static_cast<size_t>(language)]);
    // Filled before loading, so a missing or malformed table stays empty and is not read and
    // logged again on every lookup.
    slot.emplace();
    if (auto text = engine::Resources::LoadText(resource)) {
      if (auto parsed = engine::ParseJsonStringMap(*text, resource)) {
        slot->insert(parsed->begin(), parsed->end());
      } else {
        GameSystem::Log("Localization: " + resource + " is not a table of texts; it translates nothing",
                        LogLevel::Error);
      }
    } else {
      GameSystem::Log("Localization: no table " + resource + "; it translates nothing", LogLevel::Error);
    }
  }
  return *slot;
}

const std::unordered_map<std::string, std::string>& LocalizationLibrary::FallbackDictionary() {
  return TableOf(kEnglish);
}

bool LocalizationLibrary::AddTranslations(std::string_view code, const std::map<std::string, std::string>& entries) {
  for (int language = 0; language < kLocalizedLanguageCount; ++language) {
    if (kLocalizedLanguageCodes[static_cast<size_t>(language)] != code) continue;
    // Makes sure the slot is filled before it is dereferenced, and lets the new texts override the
    // built-in ones.
    TableOf(language);
    Table& table = *tables.value()[static_cast<size_t>(language)];
    for (const auto& [key, text] : entries) table[key] = text;
    // Forced, because the language is unchanged and an ordinary update would skip the texts
    // already shown in it.
    UpdateTranslations(true);
    return true;
  }
  return false;
}

std::optional<LocalizationLibrary::Translation> LocalizationLibrary::Find(const std::string& key) {
  if (key.empty()) return std::nullopt;
  const int language = CurrentIndex();
  const Table& table = TableOf(language);
  // An empty text still counts as found and does not fall through to English; GetTranslation then
  // returns its fallback. The pointer stays valid when texts are added, since an unordered_map
  // does not move its elements.
  if (auto it = table.find(key); it != table.end()) return Translation{&it->second, true};
  if (language == kEnglish) return std::nullopt;
  const Table& english = TableOf(kEnglish);
  if (auto it = english.find(key); it != english.end()) return Translation{&it->second, false};
  return std::nullopt;
}

std::string LocalizationLibrary::FillTokens(const std::string& text, const std::vector<std::string>& tokens) {
  if (tokens.empty()) return text;
  return engine::FormatArgs(text, tokens);
}

std::string LocalizationLibrary::GetTranslation(const std::string& key, const std::string& fallback,
                                                const std::vector<std::string>& tokens) {
  auto found = Find(key);
  if (!found || found->text->empty()) return fallback;
  return FillTokens(*found->text, tokens);
}

void LocalizationLibrary::Register(TranslatedText* text) {
  if (!text || text->registered_) return;
  text->registered_ = true;
  registered.push_back(engine::Ref<TranslatedText>(text));
}

void LocalizationLibrary::Unregister(TranslatedText* text) {
  if (!text || !text->registered_) return;
  // Cleared at once, so an UpdateTranslations walk in progress skips this text although its
  // snapshot still lists it.
  text->registered_ = false;
  auto& list = registered.value();
  auto it = std::find_if(list.begin(), list.end(), [text](const auto& r) { return r.Get() == text; });
  // The last entry fills the gap, so the list does not keep the order of registration.
  if (it != list.end()) {
    *it = std::move(list.back());
    list.pop_back();
  }
}

size_t LocalizationLibrary::RegisteredCount() {
  return registered.size();
}

void LocalizationLibrary::UpdateTranslations(bool force) {
  const int language = CurrentIndex();
  // A text's update may enable, disable or destroy others; walk a copy of the list.
  const std::vector<engine::Ref<TranslatedText>> snapshot = registered.value();
  for (const auto& ref : snapshot) {
    TranslatedText* text = ref.Get();
    if (!text || !text->registered_) continue;
    if (!force && text->shownLanguage_ == language) continue;
    text->RefreshTranslation();
  }
  auto& list = registered.value();
  // Works on the live list, not the snapshot, and drops references whose text is gone.
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return !r; }), list.end());
}

void TranslatedText::RefreshTranslation() {
  // Recorded even for a text without content, so that unforced updates pass over it until the
  // language changes.
  shownLanguage_ = LocalizationLibrary::CurrentIndex();
  if (!hasContent_) return;
  UpdateTranslation(LocalizationLibrary::Find(key_));
}

void TranslatedText::RegisterToken(int index, const std::string& value) {
  if (index < 0) return;
  // Index 2 on an empty list makes three entries, the first two empty. Storing a token does not
  // redraw the text.
  if (tokens_.size() <= static_cast<size_t>(index)) tokens_.resize(static_cast<size_t>(index) + 1);
  tokens_[static_cast<size_t>(index)] = value;
}

void TranslatedText::UnregisterToken(int index) {
  if (index < 0 || static_cast<size_t>(index) >= tokens_.size()) return;
  // Cleared, not erased, so later tokens keep their index: removing 0 from {a, b} leaves an empty
  // entry and b, while removing 1 leaves just a.
  tokens_[static_cast<size_t>(index)].clear();
  while (!tokens_.empty() && tokens_.back().empty()) tokens_.pop_back();
}

void TranslatedText::UnregisterAllTokens() {
  tokens_.clear();
}

void TranslatedText::OnEnable() {
  LocalizationLibrary::Register(this);
  // Catches a language change missed while disabled. shownLanguage_ starts at -1, which no current
  // index equals, so the first enable refreshes unless a refresh has already run.
  if (shownLanguage_ != LocalizationLibrary::CurrentIndex()) RefreshTranslation();
}

void TranslatedText::OnDisable() {
  LocalizationLibrary::Unregister(this);
}
