/*
 * Keeps the display language, the font with its two materials and the translation library's
 * language in step, and loads further fonts on demand under a time limit. At start the stored
 * setting goes through UpdateLanguage, which swaps the font before the texts are refreshed; the
 * settings row and the country detection arrive at the same method. The current language is shared
 * static state, while the fonts and handles belong to the instance. A font load is driven from two
 * sides, a routine that watches the limit and a callback on the handle, and the FontLoad they
 * share decides which of them reports.
 */
#include "ui/localization/LocalizationManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/GameSystem.h"
#include "shell/SecurityManager.h"
#include "shell/SettingManager.h"
#include "ui/localization/LocalizationLibrary.h"
#include "ui/localization/LocalizedText.h"

namespace {

void Log(const std::string& message, LogLevel level) {
  GameSystem::Log(message, level);
}

const std::string kPrefix = std::string(LocalizationManager::logIdentifier);

bool IsCjk(LocalizedLanguage language) {
  return language == LocalizedLanguage::Japanese || language == LocalizedLanguage::Korean ||
         language == LocalizedLanguage::Chinese_simplified || language == LocalizedLanguage::Chinese_traditional;
}

TextMaterialPtr Material(const std::string& name, float outlineWidth) {
  auto material = std::make_shared<TextMaterial>();
  material->name = name;
  material->outlineWidth = outlineWidth;
  material->outlineColor = outlineWidth > 0 ? engine::Color::Black() : engine::Color::Clear();
  return material;
}

}  // namespace

// One load on demand, shared by its routine and the loader's completion callback.
struct LocalizationManager::FontLoad {
  FontAssetReference reference;
  FontLoadHandlePtr handle;
  FontLoadCompletion onComplete;
  bool timedOut = false;
  // The caller hears of the load once: a completion after the time-out is not reported.
  bool reported = false;
};

// Makes new materials on every call, so the default config and the English entry in fontConfigs
// have equal values but separate material objects. Japanese, for example, takes the CJK family
// with a "Regular" material of outline width 0 and an "Outline" one of width 3.
LanguageFontConfig LocalizationManager::MakeFontConfig(LocalizedLanguage language) {
  const std::string family = IsCjk(language) ? fonts::kCjkFamily : fonts::kLatinFamily;
  LanguageFontConfig config;
  config.language = language;
  config.fontAsset = family;
  config.materialRegular = Material(family + " Regular", 0.0f);
  config.materialOutline = Material(family + " Outline", 3.0f);
  return config;
}

LocalizationManager* LocalizationManager::Create() {
  if (auto* live = instance.Get()) return live;
  // Filled while inactive, as a scene's data is there before the object wakes.
  auto* object = engine::GameObject::Create("LocalizationManager");
  object->SetActive(false);
  auto* manager = object->AddComponent<LocalizationManager>();
  manager->defaultFontConfig = MakeFontConfig(LocalizedLanguage::English);
  // The index is cast straight to a language, so the enum values must run from 0 to
  // kLocalizedLanguageCount - 1 without gaps.
  for (int i = 0; i < kLocalizedLanguageCount; ++i) {
    manager->fontConfigs.push_back(MakeFontConfig(static_cast<LocalizedLanguage>(i)));
  }
  object->SetActive(true);
  return manager;
}

void LocalizationManager::Awake() {
  // A component that does not get the claim leaves its font fields empty; OnEnable and Start
  // compare against the instance again for the same reason.
  if (!engine::ClaimSingleton(instance, this, true, true)) return;
  // The default font stands in until Start applies the stored language.
  currentFont = defaultFontConfig.fontAsset;
  materialOutline = defaultFontConfig.materialOutline;
  materialRegular = defaultFontConfig.materialRegular;
}

void LocalizationManager::OnEnable() {
  if (instance.Get() != this) return;
  // The settings screen's language row connects OnLanguageChangedInSetting when it is built.
  detectIpHandle_ = SecurityManager::OnApplyLanguageAfterDetectIP.Add(
      [this](int language) { OnLanguageChangedAfterDetectIP(language); }, this);
}

void LocalizationManager::OnDisable() {
  SecurityManager::OnApplyLanguageAfterDetectIP.Remove(detectIpHandle_);
  detectIpHandle_ = 0;
}

void LocalizationManager::Start() {
  if (instance.Get() != this) return;
  // Cleared so that the stored language is applied here even if LoadFontOnStart was already
  // called.
  fontLoadedOnStart = false;
  LoadFontOnStart();
}

void LocalizationManager::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the live manager.
  if (instance.Get() == this) instance.Reset();
}

void LocalizationManager::OnApplicationQuit() {
  ReleaseHandles();
}

void LocalizationManager::SetCurLanguage(LocalizedLanguage language) {
  // Shared state, so the static GetCurrentLanguage sees the change at once. Neither the
  // translation library nor the stored setting is touched here.
  currentLanguage = language;
  UpdateCurrentFont();
}

void LocalizationManager::UpdateLanguage(LocalizedLanguage language) {
  // The font and materials change first, so a text refreshed by UpdateTranslations already reads
  // the new ones.
  SetCurLanguage(language);
  LocalizationLibrary::SetCurrentLanguage(ToText(language));
  LocalizationLibrary::UpdateTranslations(true);
}

void LocalizationManager::OnLanguageChangedInSetting(int index) {
  auto language = LocalizedLanguageFromValue(index);
  if (!language) {
    Log(kPrefix + " no language at row " + std::to_string(index) + "; keeping " + ToText(CurLanguage()),
        LogLevel::Error);
    return;
  }
  // Ends the country detection's right to choose the language, and is saved at once so the choice
  // survives a restart.
  engine::PlayerPrefs::SetInt(kAutoSetLanguageKey, 0);
  engine::PlayerPrefs::Save();
  UpdateLanguage(*language);
  // Raised last, so listeners find the new language and font in place. The Language setting is not
  // written in this method; the detection path writes it before calling in.
  OnNewLanguageAppliedInSetting.Invoke(index);
}

// Checks the value before anything is stored, then finishes through the settings row's path, which
// also clears the auto-set flag and raises the event.
void LocalizationManager::OnLanguageChangedAfterDetectIP(int value) {
  auto language = LocalizedLanguageFromValue(value);
  if (!language) {
    Log(kPrefix + " country detection gave no language (" + std::to_string(value) + "); keeping " +
            ToText(CurLanguage()),
        LogLevel::Error);
    return;
  }
  const std::string name = ToText(*language);
  LocalizationLibrary::SetCurrentLanguage(name);
  LocalizationLibrary::SaveCurrentLanguage(name);
  SettingManager::SetInt(SettingManager::SettingName::Language, value);
  OnLanguageChangedInSetting(value);
}

void LocalizationManager::LoadFontOnStart(const std::function<void(float)>&) {
  Log(kPrefix + " Load font on start scene = " + engine::Engine::Current().scenes().activeSceneName(), debugLogLevel);
  if (fontLoadedOnStart) {
    Log(kPrefix + " Font already loaded on start", debugLogLevel);
    return;
  }
  // Set before the work, so a further call stops at the check above.
  fontLoadedOnStart = true;
  UpdateLanguage(ReadLanguageFromSettings());
}

// An unknown stored value gives English for this run, but the setting itself is not rewritten.
LocalizedLanguage LocalizationManager::ReadLanguageFromSettings() const {
  const int value = SettingManager::GetInt(SettingManager::SettingName::Language);
  auto language = LocalizedLanguageFromValue(value);
  if (!language) {
    Log(kPrefix + " stored Language " + std::to_string(value) + " is not a language; using English", LogLevel::Error);
    return LocalizedLanguage::English;
  }
  Log(kPrefix + " Language setting = " + ToText(*language), debugLogLevel);
  return *language;
}

void LocalizationManager::UpdateCurrentFont() {
  const LocalizedLanguage language = currentLanguage;
  auto it = std::find_if(fontConfigs.begin(), fontConfigs.end(),
                         [language](const LanguageFontConfig& c) { return c.language == language; });
  // A language without an entry in fontConfigs falls back to the default config; with two entries
  // for one language the first wins.
  const LanguageFontConfig& config = it != fontConfigs.end() ? *it : defaultFontConfig;
  currentFont = config.fontAsset;
  materialOutline = config.materialOutline;
  materialRegular = config.materialRegular;
}

const std::string& LocalizationManager::GetFont(bool) const {
  return currentFont;
}

TextMaterialPtr LocalizationManager::GetMaterial(bool isOutline) const {
  return isOutline ? materialOutline : materialRegular;
}

const std::string& LocalizationManager::GetDefaultFont(bool) const {
  return defaultFontConfig.fontAsset;
}

// The pointer leads into languageData, so it must not be kept across a change to that vector. Null
// means the language has no entry.
const LocalizedData* LocalizationManager::DataOf(LocalizedLanguage language) const {
  auto it = std::find_if(languageData.begin(), languageData.end(),
                         [language](const LocalizedData& d) { return d.language == language; });
  return it != languageData.end() ? &*it : nullptr;
}

std::optional<std::string> LocalizationManager::GetLanguageSprite(LocalizedLanguage language) const {
  const LocalizedData* data = DataOf(language);
  if (!data || data->languagePic.empty()) return std::nullopt;
  return data->languagePic;
}

std::optional<std::string> LocalizationManager::GetAboutUsTextAsset() const {
  const LocalizedData* data = DataOf(CurLanguage());
  if (!data || data->textFile.empty()) return std::nullopt;
  return engine::Resources::LoadText(data->textFile);
}

// The stored value comes from the setting's own default and the shown language from
// DefaultLanguage. The two must name the same language, or the next start, which reads the
// setting, shows a different one.
void LocalizationManager::OnLoadFailResetLanguageDefault() {
  const auto setting = SettingManager::SettingName::Language;
  SettingManager::SetInt(setting, SettingManager::GetIntDefault(setting));
  SetCurLanguage(DefaultLanguage);
  const std::string name = ToText(DefaultLanguage);
  LocalizationLibrary::SetCurrentLanguage(name);
  Log(kPrefix + " reset to default, cur language = " + name, debugLogLevel);
  LocalizationLibrary::UpdateTranslations(true);
  OnResetLanguage.Invoke();
}

// Applies the language and then stores it. Unlike the settings row's path, it leaves the auto-set
// flag alone and does not raise OnNewLanguageAppliedInSetting.
void LocalizationManager::ChangeLanguage(LocalizedLanguage language) {
  // Through UpdateLanguage, so the texts never show one language in another's font.
  UpdateLanguage(language);
  SetLanguage(language);
}

void LocalizationManager::SetLanguage(LocalizedLanguage language) {
  SettingManager::SetInt(SettingManager::SettingName::Language, static_cast<int>(language));
}

// Returns an unfinished handle at once; the callback holds it until the text arrives. The asset
// must be a JSON object with a string "family": {"family": "Sample"} makes the font "Sample", and
// anything else finishes the handle as failed.
FontLoadHandlePtr LocalizationManager::LoadFontResource(const FontAssetReference& reference) {
  auto handle = std::make_shared<FontLoadHandle>(reference);
  auto request = engine::Resources::LoadTextAsync(reference.address);
  request->OnCompleted([handle](engine::AsyncOperation& op) {
    // The request is reached through its callback argument: a captured one would keep itself alive.
    auto* loaded = static_cast<engine::ResourceRequest*>(&op);
    if (!loaded->text()) {
      handle->Finish(false, loaded->error());
      return;
    }
    auto json = engine::ParseJson(*loaded->text(), loaded->path());
    if (!json || !json->is_object() || !json->contains("family") || !(*json)["family"].is_string()) {
      handle->Finish(false, loaded->path() + " is not a font asset");
      return;
    }
    // Set before Finish, because the completion callback reads the font from the handle.
    handle->SetFont((*json)["family"].get<std::string>());
    handle->Finish(true);
  });
  return handle;
}

engine::RoutineHandle LocalizationManager::LoadFontAsync(const FontAssetReference& reference,
                                                         FontLoadCompletion onComplete, FontLoadProgress onProgress) {
  return engine::StartRoutine(this, RunFontLoad(reference, std::move(onComplete), std::move(onProgress)));
}

// The parameters are taken by value because the routine goes on over later frames, when the
// caller's arguments may be gone.
engine::Routine LocalizationManager::RunFontLoad(FontAssetReference reference, FontLoadCompletion onComplete,
                                                 FontLoadProgress onProgress) {
  Log(kPrefix + " load font async", debugLogLevel);
  // An empty reference ends here without calling onComplete or raising the failure event.
  if (reference.empty()) co_return;
  auto load = std::make_shared<FontLoad>();
  load->reference = reference;
  load->onComplete = std::move(onComplete);
  const FontLoader& loader = fontLoader.value();
  load->handle = loader ? loader(reference) : LoadFontResource(reference);
  if (!load->handle) {
    FailFontLoad(*load, false);
    co_return;
  }
  _handles.push_back(load->handle);
  // Started before the callback is attached, so a completion that comes at once can still stop the
  // clock.
  StartTimeout();
  load->timedOut = false;
  // The callback can run after this component is destroyed; the Ref then gives null and the
  // completion is dropped.
  engine::Ref<LocalizationManager> self(this);
  // The handle keeps its callback, so the callback holds the load weakly: no cycle outlives both.
  std::weak_ptr<FontLoad> weak = load;
  load->handle->OnCompleted([self, weak](engine::AsyncOperation& op) {
    LocalizationManager* manager = self.Get();
    std::shared_ptr<FontLoad> load = weak.lock();
    if (!manager || !load) return;
    manager->ResetTimeOut();
    if (load->reported) {
      // Already failed by the time limit: keep what arrived, for release at quit.
      if (op.succeeded() &&
          std::find(manager->_handles.begin(), manager->_handles.end(), load->handle) == manager->_handles.end()) {
        manager->_handles.push_back(load->handle);
      }
      Log(kPrefix + " Downloading Font " + load->reference.ToString() + " completed after the time limit, kept",
          debugLogLevel);
      // The list held the load for this moment; the local pointer keeps it alive until the return.
      std::erase(manager->lateFontLoads_, load);
      return;
    }
    if (!op.succeeded()) {
      manager->FailFontLoad(*load, false);
      return;
    }
    // Marked before the caller is told, so the routine ends at its next check and no failure can
    // be reported afterwards.
    load->reported = true;
    Log(kPrefix + " Downloading Font " + load->reference.ToString() + " completed SUCCESS", warningLogLevel);
    if (load->onComplete) load->onComplete(true, load->handle->font(), load->timedOut);
  });
  while (true) {
    // Checked before the limit, so a load that finishes in the same frame as the limit runs out is
    // not failed.
    if (load->handle->isDone() || load->reported) co_return;
    if (Timeout()) {
      load->timedOut = true;
      FailFontLoad(*load, true);
      // Still waited for: a late completion keeps its font.
      lateFontLoads_.push_back(load);
      co_return;
    }
    if (onProgress) onProgress(load->handle->progress());
    co_await engine::NextFrame();
  }
}

// Reached from the routine and from the callback; the reported flag lets the first one through. A
// timed-out handle leaves _handles, while one that failed by itself stays there until release.
void LocalizationManager::FailFontLoad(FontLoad& load, bool timedOut) {
  if (load.reported) return;
  load.reported = true;
  if (timedOut) {
    auto it = std::find(_handles.begin(), _handles.end(), load.handle);
    const bool removed = it != _handles.end();
    if (removed) _handles.erase(it);
    Log(engine::Format("{0} download timeout in {1} sec, removed in list = {2}", std::string(logIdentifier),
                       engine::FormatNumber(FONT_DOWNLOAD_TIMEOUT, "0"), std::string(removed ? "True" : "False")),
        debugLogLevel);
  }
  Log(kPrefix + " Downloading Font completed FAILURE", warningLogLevel);
  if (load.onComplete) load.onComplete(false, std::string(), timedOut);
  OnLoadFontAsyncFail.Invoke();
  // The stored language stays: the player keeps the language they chose.
}

void LocalizationManager::StartTimeout() {
  // Real time since start-up: a scene load or a paused game does not move the limit.
  whenStartedCountingTimeout = engine::Time::realtimeSinceStartup();
}

// With a start at 100 s, 120.0 s is still within the limit, as 20.0 does not exceed 20.01; at
// 120.02 s it answers true and stops the clock, so the next call gives false.
bool LocalizationManager::Timeout() {
  if (whenStartedCountingTimeout == kNotCounting) return false;
  const double elapsed = engine::Time::realtimeSinceStartup() - whenStartedCountingTimeout;
  if (elapsed > static_cast<double>(FONT_DOWNLOAD_TIMEOUT) + static_cast<double>(epsilon)) {
    whenStartedCountingTimeout = kNotCounting;
    return true;
  }
  return false;
}

void LocalizationManager::ResetTimeOut() {
  whenStartedCountingTimeout = kNotCounting;
}

void LocalizationManager::DeactivateSpecialTexts() {
  for (const auto& ref : deactivateTextsOnload) {
    // A text destroyed since the scene was set up gives null and is skipped.
    if (LocalizedText* text = ref.Get()) {
      text->gameObject()->SetActive(false);
      Log(kPrefix + " " + text->gameObject()->name() + " deactivated", debugLogLevel);
    }
  }
}

void LocalizationManager::ActivateSpecialTexts() {
  for (const auto& ref : deactivateTextsOnload) {
    if (LocalizedText* text = ref.Get()) {
      text->gameObject()->SetActive(true);
      Log(kPrefix + " " + text->gameObject()->name() + " activated", debugLogLevel);
    }
  }
}

void LocalizationManager::PrintLanguage() const {
  Log(kPrefix + " cur lang = " + LocalizationLibrary::CurrentLanguage(), debugLogLevel);
}

void LocalizationManager::ReleaseHandles() {
  for (const auto& handle : _handles) {
    if (!handle) continue;
    Log(kPrefix + " Release handle " + handle->ToString(), debugLogLevel);
    handle->Release();
  }
  // Emptied so that a second call does not release a handle twice.
  _handles.clear();
}
