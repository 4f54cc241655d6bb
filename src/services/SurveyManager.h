#pragma once

#include <string>

#include "engine/Shared.h"

// The demographics survey. Until the survey screen exists it only keeps the control text it is
// handed.
class SurveyManager {
 private:
  struct State {
    bool initialized = false;
    std::string surveyControl;
  };

 public:
  static bool IsInitialized() { return initialized; }
  // The remote survey control ("demographics_survey").
  static void ApplySurveyControl(const std::string& text);

 private:
  static constexpr engine::Shared<&State::initialized> initialized{};
  static constexpr engine::Shared<&State::surveyControl> surveyControl_{};
};
