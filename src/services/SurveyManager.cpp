/*
 * Runs a survey as a list of pages shown one after another, and sends the collected answers at the
 * end. The questions are shared by all instances and come from a parsed control text; the page
 * list, position and answers belong to one instance. StartSurvey builds the list and shows the
 * first page, then each finish event from the view records an answer and moves on, until Finish
 * marks the survey passed, sends the event and calls the caller back. The component must be
 * enabled to hear those events, or the survey stays on its page.
 */
#include "services/SurveyManager.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"

SurveyPageData::SurveyPageData(std::optional<SurveyQuestionData> question, std::string title, std::string description,
                               bool useSpecial, bool autoLoadPage, float pageDuration, bool hideSkip)
    : questionData(std::move(question)),
      specialTitle(std::move(title)),
      specialDescription(std::move(description)),
      useSpecialUI(useSpecial),
      autoLoad(autoLoadPage),
      duration(pageDuration),
      notShowSkipButton(hideSkip) {
  // The log reads the members and not the parameters, since the question was moved from above.
  GameSystem::Log((questionData ? "Survey page: question " + questionData->id : std::string("question data is null")) +
                      ", special UI " + (useSpecialUI ? "True" : "False") + ", auto load " +
                      (autoLoad ? "True" : "False") + ", skip button " + (notShowSkipButton ? "hidden" : "shown"),
                  LogLevel::Debug);
}

void SurveyManager::Initialize() {
  if (isInitialized) {
    engine::Log::Error("Survey already initialized.");
    return;
  }
  // A control applied before this call wins, so the remote text or the default does not replace it
  // here.
  if (surveyDataControlApplied) {
    GameSystem::Log("Survey data already applied", LogLevel::Debug);
  } else if (RemoteConfig::IsReady) {
    ApplySurveyControl(RemoteConfig::GetStringConfig(RemoteConfig::SURVEY_CONTROL));
  } else {
    GameSystem::Log("Remote Config not ready, load default control", LogLevel::Debug);
    ApplySurveyControl(RemoteConfig::GetDefaultSurveyControl());
  }
  isInitialized = true;
  GameSystem::Log("Survey initialized", LogLevel::Debug);
  GameSystem::LogCheckpoint("SurveyManager.Initialize");
}

void SurveyManager::ApplySurveyControl(const std::string& text) {
  // The control holds the questions only; answers are never in it.
  engine::Log::Error("ApplySurveyControl:" + text);
  // Empty text changes nothing and leaves the applied flag as it was, so Initialize can still
  // supply a control.
  if (text.empty()) return;
  SurveyRemoteData parsed;
  if (!engine::FromJsonText(text, parsed, RemoteConfig::SURVEY_CONTROL)) {
    engine::Log::Error("ApplySurveyControl: the survey control cannot be read; the questions stay as they were");
    // Unreadable text also counts as applied: an Initialize that comes later will not load another
    // control over the questions kept here.
    surveyDataControlApplied = true;
    return;
  }
  // Parsing goes into a local first, so a failure halfway cannot leave the shared questions partly
  // overwritten.
  surveyData = std::move(parsed);
  surveyDataControlApplied = true;
}

// Does not set the applied flag, so a later Initialize still applies its own control over this
// data.
void SurveyManager::LoadDefaultData() {
  SurveyRemoteData parsed;
  if (!engine::FromJsonText(RemoteConfig::GetDefaultSurveyControl(), parsed, "Demographics_Survey")) {
    GameSystem::Log("LoadDefaultData: the built-in survey cannot be read", LogLevel::Debug);
    return;
  }
  surveyData = std::move(parsed);
}

bool SurveyManager::IsSurveyPassed() {
  return engine::PlayerPrefs::GetInt(SURVEY_KEY, 0) == 1;
}

bool SurveyManager::IsSurveyEnabled() const {
  GameSystem::Log("IsSurveyEnabled", LogLevel::Debug);
  // Initialize may already have loaded the default questions, yet the survey stays off until a
  // fetch has happened.
  if (!RemoteConfig::IsFetched) {
    engine::Log::Error("RemoteConfig not fetched");
    return false;
  }
  const std::optional<SurveyRemoteData>& data = surveyData.value();
  if (!data) {
    engine::Log::Error("No survey data");
    return false;
  }
  if (!data->enabled) {
    engine::Log::Error("Survey not enabled");
    return false;
  }
  if (IsSurveyPassed()) {
    engine::Log::Error("Survey passed");
    return false;
  }
  return true;
}

// Saves at once, so the mark does not depend on a later save. Passing false lets IsSurveyEnabled
// answer true again if its other conditions hold.
void SurveyManager::SetPassSurvey(bool passed) {
  engine::PlayerPrefs::SetInt(SURVEY_KEY, passed ? 1 : 0);
  engine::PlayerPrefs::Save();
}

void SurveyManager::Awake() {
  // The first manager of the scene stays; a second removes itself.
  if (instance.Get() && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<SurveyManager>(this);
}

void SurveyManager::OnDestroy() {
  // Only the registered manager clears the reference; a duplicate removed by Awake must not
  // unregister the first one.
  if (instance.Get() == this) instance = engine::Ref<SurveyManager>();
}

void SurveyManager::OnEnable() {
  // Removing the old listener first keeps a single registration if this runs twice. Two listeners
  // would advance two pages for one finish event.
  SurveyPageView::OnCurrentSurveyPageFinish->Remove(pageListener_);
  pageListener_ = SurveyPageView::OnCurrentSurveyPageFinish->Add(
      [this](const std::string& key, const std::string& value) { OnSurveyPageFinish(key, value); });
}

void SurveyManager::OnDisable() {
  SurveyPageView::OnCurrentSurveyPageFinish->Remove(pageListener_);
  pageListener_ = 0;
}

void SurveyManager::StartSurvey(std::function<void()> onFinished) {
  if (SurveyPageView* view = _activatePageUI.Get()) view->gameObject()->SetActive(true);
  const SurveyPageData welcome(std::nullopt, "Wexo Cats", "Welcome to", true, true, 2.0f, true);
  const SurveyPageData prompt(std::nullopt, "", "Tell us about yourself", true, true, 2.0f, true);
  const SurveyPageData thanks(std::nullopt, "Thank You!", "", true, true, 2.0f, true);
  _surveyPageDatas.clear();
  _surveyPageDatas.push_back(welcome);
  _surveyPageDatas.push_back(prompt);
  // Without survey data only the three fixed pages run. With two questions the list has five
  // pages: welcome at 0, prompt at 1, questions at 2 and 3, thanks at 4.
  if (const std::optional<SurveyRemoteData>& data = surveyData.value()) {
    for (const SurveyQuestionData& question : data->questions) {
      GameSystem::Log("Survey question " + question.id, LogLevel::Warning);
      _surveyPageDatas.emplace_back(question, "", "", false, false, 2.0f, false);
    }
  }
  _surveyPageDatas.push_back(thanks);
  surveyFinishCallback = std::move(onFinished);
  firebaseEventSent = false;
  firebaseDictionary = {};
  _activePageInd = 0;
  // Comes last, because the view may be given its page only once the list, index, answers and
  // callback are reset for this run.
  InitPage();
}

void SurveyManager::InitPage() {
  if (_activePageInd < 0 || _activePageInd >= static_cast<int>(_surveyPageDatas.size())) {
    GameSystem::Log("Invalid Active page index", LogLevel::Warning);
    return;
  }
  GameSystem::Log("Init page Ui in Survey manager", LogLevel::Warning);
  SurveyPageView* view = _activatePageUI.Get();
  if (!view) return;
  view->InitPageUI(_surveyPageDatas[_activePageInd]);
  view->StartPage();
}

void SurveyManager::OnSurveyPageFinish(const std::string& key, const std::string& value) {
  // Question ids only: the answers are the player's own.
  GameSystem::Log("On survey page finish key = " + key, LogLevel::Debug);
  RecordAnswer(key, value);
  LoadNextPage();
}

void SurveyManager::RecordAnswer(const std::string& key, const std::string& value) {
  // An empty key comes from a page without a question. A key with an empty value is a question
  // left unanswered, which is kept out of the event.
  if (key.empty()) return;
  if (value.empty()) {
    GameSystem::Log("Firebase key = " + key + " but param is empty.", LogLevel::Debug);
    return;
  }
  firebaseDictionary.Set(key, value);
  GameSystem::Log("Firebase key = " + key + " answered", LogLevel::Debug);
}

void SurveyManager::LoadNextPage() {
  ++_activePageInd;
  if (_activePageInd >= static_cast<int>(_surveyPageDatas.size())) {
    GameSystem::Log("Last survey page ended.", LogLevel::Warning);
    Finish();
    return;
  }
  InitPage();
}

void SurveyManager::Finish() {
  // A further finish event after the last page leads here again, as the index is already past the
  // end; the flag keeps the answers from being sent twice.
  if (firebaseEventSent) {
    GameSystem::Log("Already Send Firebase event", LogLevel::Warning);
  } else {
    firebaseEventSent = true;
    SetPassSurvey(true);
    AnalyticsManager::SendUserInfoSurveyEvent(firebaseDictionary);
  }
  if (surveyFinishCallback) {
    // The callback is moved out and the member cleared before the call, so a callback that starts
    // the survey again can store its own without it being wiped afterwards.
    auto done = std::move(surveyFinishCallback);
    surveyFinishCallback = nullptr;
    done();
  }
}
