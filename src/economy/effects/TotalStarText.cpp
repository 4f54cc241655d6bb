#include "economy/effects/TotalStarText.h"

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void TotalStarText::OnEnable() {
  valueHandle_ = ScoresManager::OnValueUpdated.Add([this](int value) { SetValue(value); });
  SetValue(ScoresManager::GetTotalStar() - ScoresManager::tempRecordedStar);
}

void TotalStarText::OnDisable() {
  ScoresManager::OnValueUpdated.Remove(valueHandle_);
  valueHandle_ = 0;
}

void TotalStarText::SetValue(int value) {
  currentValue_ = value;
  if (engine::Text* label = number.Get()) label->SetText(CurrencyManager::FormatN0(value));
}

engine::Vector3 TotalStarText::IconPos() const {
  if (const engine::Image* image = icon.Get()) return image->transform().position();
  return transform().position();
}
