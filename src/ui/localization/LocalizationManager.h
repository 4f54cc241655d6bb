#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/routine/RoutineScheduler.h"
#include "shell/LogLevel.h"
#include "ui/localization/FontAsset.h"
#include "ui/localization/LocalizedLanguage.h"

namespace engine {
class Routine;
}
class LocalizedText;

// A language's font and its two materials (scene data).
struct LanguageFontConfig {
  LocalizedLanguage language = LocalizedLanguage::English;
  std::string fontAsset;
  TextMaterialPtr materialRegular;
  TextMaterialPtr materialOutline;
};

// A language's picture for the settings row and its "about" text (scene data): resource paths.
struct LocalizedData {
  std::string languagePic;
  std::string textFile;
  LocalizedLanguage language = LocalizedLanguage::English;
};

// Owns the display language: the current LocalizedLanguage, the translation library's language,
// and the font and materials every translated text takes. One instance for the whole process.
class LocalizationManager : public engine::Component {
 public:
  static constexpr float FONT_DOWNLOAD_TIMEOUT = 20.0f;
  static constexpr float epsilon = 0.01f;
  static constexpr const char* logIdentifier = "Localization Manager";
  static constexpr LogLevel debugLogLevel = LogLevel::Debug;
  static constexpr LogLevel warningLogLevel = LogLevel::Warning;
  // Whether the country detection may still choose the language (1, the default).
  static constexpr const char* kAutoSetLanguageKey = "isAutoSetLanguage";
  // The limit is not counting.
  static constexpr double kNotCounting = std::numeric_limits<double>::max();

  // Translation keys shared by screens and popups.
  static constexpr const char* GUIDE_LEFT_MSG_HOME = "message_guide_title";
  static constexpr const char* GUIDE_RIGHT_MSG_HOME = "message_guide_subtitle";
  static constexpr const char* GUIDE_LEFT_MSG_NOT_HOME = "message_resume_title";
  static constexpr const char* GUIDE_RIGHT_MSG_NOT_HOME = "message_resume_subtitle";
  static constexpr const char* GUIDE_LEFT_MSG_RESUME = "message_resume_title";
  static constexpr const char* GUIDE_RIGHT_MSG_RESUME = "message_resume_subtitle";
  static constexpr const char* GUIDE_LEFT_MSG_REVIVE = "message_revive_title";
  static constexpr const char* GUIDE_RIGHT_MSG_REVIVE = "message_revive_subtitle";
  static constexpr const char* GUIDE_MSG_TITLE_NEW_LAYOUT = "message_guide_play_new";
  static constexpr const char* GUIDE_MSG_TITLE_HOME = "message_guide_title";
  static constexpr const char* GUIDE_MSG_SUBTITLE = "message_guide_subtitle";
  static constexpr const char* GUIDE_MSG_TITLE_CONTINUE = "message_resume_title";
  static constexpr const char* GUIDE_MSG_SUBTITLE_CONTINUE = "message_resume_subtitle";
  static constexpr const char* GUIDE_MSG_TITLE_REVIVE = "message_revive_title";
  static constexpr const char* GUIDE_MSG_SUBTITLE_REVIVE = "message_revive_subtitle";
  static constexpr const char* GUIDE_MSG_TITLE_TUTORIAL_LEFT_SWIPE = "message_guide_tutorial_left_swipe";
  static constexpr const char* GUIDE_MSG_TITLE_TUTORIAL_RIGHT_SWIPE = "message_guide_tutorial_right_swipe";
  static constexpr const char* DW_SPECIAL_UNAVAILABLE = "button_reward_cat_unavailable";
  static constexpr const char* DW_SPECIAL_AVAILABLE = "button_reward_cat_available";
  static constexpr const char* DW_SPECIAL_CLAIMED = "button_reward_cat_claimed";
  static constexpr const char* RESULT_MSG_COMPLETE_TITLE = "message_complete_title";
  static constexpr const char* RESULT_MSG_PROGRESSION_SUGGESTION = "message_progression_suggestion";
  static constexpr const char* RESULT_MSG_FAILED_TITLE = "message_failed_title";
  static constexpr const char* POPUP_CONFIRM_QUESTION = "confirm_question";
  static constexpr const char* POPUP_CONFIRM_TITLE = "confirm_title";
  static constexpr const char* POPUP_MSG_DOWNLOAD_SONG_ERROR = "message_download_song_error";
  static constexpr const char* POPUP_MSG_LOAD_SONG_ERROR = "message_load_song_error";
  static constexpr const char* POPUP_MSG_ADS_NOT_AVAILABLE = "message_ads_not_available";
  static constexpr const char* POPUP_INSUFFICIENT_COIN_ERROR = "error_insufficient_coins";
  static constexpr const char* POPUP_LOADING_AD = "message_loading_ad";
  static constexpr const char* POPUP_MSG_EVENT_EXPIRED = "message_event_is_expired";
  static constexpr const char* POPUP_TITLE_EVENT_EXPIRED = "title_event_is_expired";
  static constexpr const char* POPUP_TITLE_ERROR = "title_error";
  static constexpr const char* POPUP_TITLE_SORRY = "title_sorry";
  static constexpr const char* POPUP_ERROR_TITLE_NOT_AVAILABLE = "title_not_available_error_popup";
  static constexpr const char* POPUP_DAILY_REWARD_ITEM_NOT_AVAILABLE = "daily_reward_item_not_available";
  static constexpr const char* POPUP_BUILDING_REWARD_ITEM_NOT_AVAILABLE = "building_reward_item_not_available";
  static constexpr const char* POPUP_MSG_RESET_CONFIRM_TITLE = "reset_confirm_title";
  static constexpr const char* POPUP_MSG_RESET_CONFIRM_QUESTION = "reset_confirm_question";
  static constexpr const char* PROGRESSION_TITLE_NOT_AVAILABLE = "title_not_available_item_progress";
  static constexpr const char* PROGRESSION_MSG_ITEM_SONG_NOT_AVAILABLE = "progression_item_song_not_available";
  static constexpr const char* PROGRESSION_ITEM_AVAILABLE_MESSAGE = "progression_item_available_message";
  static constexpr const char* PROGRESSION_ITEM_ACQUIRED = "progression_item_acquired";
  static constexpr const char* MESSAGE_COMPLETE_SUBTITLE = "message_complete_subtitle";
  static constexpr const char* MESSAGE_FAILED_SUBTITLE = "message_failed_subtitle";
  static constexpr const char* DIFFICULTY_EASY = "difficulty_easy";
  static constexpr const char* DIFFICULTY_MEDIUM = "difficulty_medium";
  static constexpr const char* DIFFICULTY_HARD = "difficulty_hard";
  static constexpr const char* TITLE_SORRY = "title_sorry";
  static constexpr const char* ERROR_INSUFFICIENT_COINS = "error_insufficient_coins";
  static constexpr const char* ERROR_DAILY_REWARD_ITEM_NOT_AVAILABE = "daily_reward_item_not_available";
  static constexpr const char* ERROR_PLAY_MORE_SONGS_TO_UNLOCK = "progression_item_not_available";
  static constexpr const char* CAT_SWAP_CONFIRM_TITLE = "cat_swap_confirm_title";
  static constexpr const char* CAT_SWAP_CONFIRM_QUESTION = "cat_swap_confirm_question";
  static constexpr const char* MESSAGE_UNLOCK_NEW_THEME = "message_new_theme";
  static constexpr const char* MESSAGE_UNLOCK_NEW_SONG = "message_new_song";
  static constexpr const char* MESSAGE_NEXT_SONG_AVAILABLE = "message_next_song_title";
  static constexpr const char* PLAY_NOW = "play_now";
  static constexpr const char* BUTTON_CLAIM = "button_claim_available";
  static constexpr const char* PLAY_LATER = "play_later";
  static constexpr const char* UNLOCK_LATER = "unlock_later";
  static constexpr const char* SETTING_TITLE = "setting_title";
  static constexpr const char* ABOUT_TITLE = "about_title";
  static constexpr const char* BUTTON_PLAY_SONG_SCREN = "button_play_song";
  static constexpr const char* BUTTON_PLAY_NEXT_SONG = "button_play_next_song";
  static constexpr const char* BUTTON_UNLOCK = "button_unlock_general";
  static constexpr const char* BUTTON_ADOPT = "button_unlock";
  static constexpr const char* BUTTON_FREE = "free";

  // Scene data.
  LanguageFontConfig defaultFontConfig;
  std::vector<LanguageFontConfig> fontConfigs;
  LocalizedLanguage DefaultLanguage = LocalizedLanguage::English;
  std::vector<LocalizedData> languageData;
  std::vector<engine::Ref<LocalizedText>> deactivateTextsOnload;

  // Run-time fields.
  std::string currentFont;
  TextMaterialPtr materialOutline;
  TextMaterialPtr materialRegular;
  std::vector<FontLoadHandlePtr> _handles;
  // Real seconds since start-up when the font-load limit started; kNotCounting when it is not.
  double whenStartedCountingTimeout = kNotCounting;
  bool fontLoadedOnStart = false;

  // Builds the game's manager with every language's font unless one exists.
  static LocalizationManager* Create();
  // The game's font configs: CJK languages on the CJK family, the rest on the Latin one.
  static LanguageFontConfig MakeFontConfig(LocalizedLanguage language);

  using FontLoadCompletion = std::function<void(bool success, const std::string& font, bool timedOut)>;
  using FontLoadProgress = std::function<void(float completed)>;
  // Begins loading a font; the handle completes on the frame loop.
  using FontLoader = std::function<FontLoadHandlePtr(const FontAssetReference&)>;

 private:
  struct State {
    engine::Ref<LocalizationManager> instance;
    LocalizedLanguage currentLanguage = LocalizedLanguage::English;
    engine::Event<int> OnNewLanguageAppliedInSetting;
    engine::Event<> OnLoadFontAsyncFail;
    engine::Event<> OnResetLanguage;
    engine::Event<> OnLoadingFontWithoutPopupStart;
    engine::Event<> OnLoadingFontWithoutPopupEnd;
    FontLoader fontLoader;
  };
  static constexpr engine::Shared<&State::currentLanguage> currentLanguage{};

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Raised after a language from the settings row or from the country detection was applied.
  static constexpr engine::Shared<&State::OnNewLanguageAppliedInSetting> OnNewLanguageAppliedInSetting{};
  // A font load on demand failed or ran out of time.
  static constexpr engine::Shared<&State::OnLoadFontAsyncFail> OnLoadFontAsyncFail{};
  // After a reset to the default language; every enabled translated text fetches its text again.
  static constexpr engine::Shared<&State::OnResetLanguage> OnResetLanguage{};
  static constexpr engine::Shared<&State::OnLoadingFontWithoutPopupStart> OnLoadingFontWithoutPopupStart{};
  static constexpr engine::Shared<&State::OnLoadingFontWithoutPopupEnd> OnLoadingFontWithoutPopupEnd{};
  // Replaces the resource loader of fonts on demand (tests hold loads back); empty restores it.
  static constexpr engine::Shared<&State::fontLoader> fontLoader{};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  bool WantsUpdate() const override { return false; }

  LocalizedLanguage CurLanguage() const { return currentLanguage; }
  // Stores the language and takes its font and materials.
  void SetCurLanguage(LocalizedLanguage language);
  static LocalizedLanguage GetCurrentLanguage() { return currentLanguage; }

  void UpdateLanguage(LocalizedLanguage language);
  // The settings row's choice, by row index (the language value).
  void OnLanguageChangedInSetting(int index);
  // The country detection's choice, once per install.
  void OnLanguageChangedAfterDetectIP(int language);
  void LoadFontOnStart(const std::function<void(float)>& progress = nullptr);
  LocalizedLanguage ReadLanguageFromSettings() const;
  void UpdateCurrentFont();

  const std::string& GetFont(bool isOutline) const;
  TextMaterialPtr GetMaterial(bool isOutline) const;
  const std::string& GetDefaultFont(bool isOutline) const;
  bool IsOnlineFontAsset() const { return false; }
  // Resource paths of the language's picture and the current language's about text.
  std::optional<std::string> GetLanguageSprite(LocalizedLanguage language) const;
  // The whole about text of the current language.
  std::optional<std::string> GetAboutUsTextAsset() const;

  void OnLoadFailResetLanguageDefault();
  void ResetLanguageDefault() { OnLoadFailResetLanguageDefault(); }
  void ChangeLanguage(LocalizedLanguage language);
  void ChangeToEnglish() { ChangeLanguage(LocalizedLanguage::English); }
  void ChangeToVietnamese() { ChangeLanguage(LocalizedLanguage::Vietnamese); }
  // Stores the Language setting.
  void SetLanguage(LocalizedLanguage language);

  // Loads a font by reference, reporting progress every frame and completion once (success,
  // font, timed out); a load that passes the time limit fails. The routine runs on this object.
  engine::RoutineHandle LoadFontAsync(const FontAssetReference& reference, FontLoadCompletion onComplete,
                                      FontLoadProgress onProgress = nullptr);
  void StartTimeout();
  // True once the limit has passed; then it stops counting, so it answers true once.
  bool Timeout();
  void ResetTimeOut();

  void DeactivateSpecialTexts();
  void ActivateSpecialTexts();
  void PrintLanguage() const;
  void ReleaseHandles();

 private:
  struct FontLoad;
  // Loads that ran out of time and may still complete.
  std::vector<std::shared_ptr<FontLoad>> lateFontLoads_;
  engine::Routine RunFontLoad(FontAssetReference reference, FontLoadCompletion onComplete, FontLoadProgress onProgress);
  void FailFontLoad(FontLoad& load, bool timedOut);
  const LocalizedData* DataOf(LocalizedLanguage language) const;
  static FontLoadHandlePtr LoadFontResource(const FontAssetReference& reference);

  engine::EventHandle detectIpHandle_ = 0;
};
