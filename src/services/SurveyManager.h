#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "services/AnalyticsParams.h"
#include "services/SurveyData.h"

// The demographic survey: a welcome page, a prompt page, one page per question and a thank-you
// page, and all answers sent once as the funnel event "user_info". The questions come from remote
// configuration ("demographics_survey") or, before it is ready, from the built-in
// "Demographics_Survey". Nothing in the game starts it yet.
class SurveyManager : public engine::Component {
 public:
  static constexpr const char* SURVEY_KEY = "Survey passed";
  static constexpr const char* DECLINE_BTN_ID = "decline";
  static constexpr const char* DECLINE_BTN_TITLE = "prefer not to say";

  static void Initialize();
  // The remote survey control ("demographics_survey"); a broken text keeps the old questions.
  static void ApplySurveyControl(const std::string& text);
  static void LoadDefaultData();
  static bool IsInitialized() { return isInitialized; }
  static bool SurveyDataControlApplied() { return surveyDataControlApplied; }
  static const std::optional<SurveyRemoteData>& Data() { return surveyData; }
  static bool IsSurveyPassed();

  bool IsSurveyEnabled() const;
  void SetPassSurvey(bool passed);
  // Runs the survey; the caller starts it only when IsSurveyEnabled.
  void StartSurvey(std::function<void()> onFinished);

  // The page view, set when the screen is built.
  engine::Ref<SurveyPageView> _activatePageUI;

  const std::vector<SurveyPageData>& pages() const { return _surveyPageDatas; }
  int activePageIndex() const { return _activePageInd; }
  const AnalyticsParams& answers() const { return firebaseDictionary; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct State {
    bool isInitialized = false;
    std::optional<SurveyRemoteData> surveyData;
    bool surveyDataControlApplied = false;
    engine::Ref<SurveyManager> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

 private:
  void InitPage();
  void OnSurveyPageFinish(const std::string& key, const std::string& value);
  void RecordAnswer(const std::string& key, const std::string& value);
  void LoadNextPage();
  void Finish();

  static constexpr engine::Shared<&State::isInitialized> isInitialized{};
  static constexpr engine::Shared<&State::surveyData> surveyData{};
  static constexpr engine::Shared<&State::surveyDataControlApplied> surveyDataControlApplied{};

  std::vector<SurveyPageData> _surveyPageDatas;
  int _activePageInd = 0;
  AnalyticsParams firebaseDictionary;
  bool firebaseEventSent = false;
  std::function<void()> surveyFinishCallback;
  engine::EventHandle pageListener_ = 0;
};
