#include "services/SurveyManager.h"

#include "shell/GameSystem.h"

void SurveyManager::ApplySurveyControl(const std::string& text) {
  GameSystem::Log("ApplySurveyControl:" + text, LogLevel::Debug);
  surveyControl_ = text;
}
