#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "engine/json/JsonRecord.h"

// One answer of a survey question: its analytics value and its button text.
struct SurveyOption {
  std::string id;
  std::string title;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("id", &SurveyOption::id), engine::JsonField("title", &SurveyOption::title));
};

// One question: its analytics key, its text and its answers.
struct SurveyQuestionData {
  std::string id;
  std::string title;
  std::vector<SurveyOption> options;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("id", &SurveyQuestionData::id),
                                                     engine::JsonField("title", &SurveyQuestionData::title),
                                                     engine::JsonField("options", &SurveyQuestionData::options));
};

// The survey as remote configuration ("demographics_survey") describes it.
struct SurveyRemoteData {
  bool enabled = false;
  std::vector<SurveyQuestionData> questions;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("enabled", &SurveyRemoteData::enabled),
                                                     engine::JsonField("questions", &SurveyRemoteData::questions));
};

// One page of a survey run: a question, or one of the fixed pages with their own texts.
struct SurveyPageData {
  std::optional<SurveyQuestionData> questionData;
  std::string specialTitle;
  std::string specialDescription;
  bool useSpecialUI = false;
  bool autoLoad = false;
  float duration = 2.0f;
  bool notShowSkipButton = false;

  SurveyPageData(std::optional<SurveyQuestionData> question, std::string title, std::string description,
                 bool useSpecial, bool autoLoad, float duration, bool notShowSkipButton);
};

// The view that shows one page at a time; the survey screen implements it. A page reports its end
// through OnCurrentSurveyPageFinish (question id and option id; both empty for a page that ended by
// itself).
class SurveyPageView : public engine::Component {
 private:
  struct State {
    engine::Event<const std::string&, const std::string&> OnCurrentSurveyPageFinish;
  };

 public:
  static constexpr engine::Shared<&State::OnCurrentSurveyPageFinish> OnCurrentSurveyPageFinish{};

  virtual void InitPageUI(const SurveyPageData& page) = 0;
  virtual void StartPage() = 0;
};

// A list of pages kept as data; nothing in the game reads one.
class SurveyData {
 public:
  std::vector<SurveyPageData> pages;
  const SurveyPageData* GetPage(int index) const {
    return index >= 0 && index < static_cast<int>(pages.size()) ? &pages[index] : nullptr;
  }
};

class DCUtility {
 public:
  static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
};
