/*
 * Keeps a star label in step with the score keeper's updates between OnEnable and OnDisable, and
 * rebuilds the layout around the number at once and again in a delayed call.
 */
#include "economy/effects/TotalStarText.h"

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/AnimatedUI.h"

void TotalStarText::OnEnable() {
  valueHandle_ = ScoresManager::OnValueUpdated.Add([this](int value) { SetValue(value); });
  // With a total of 50 and 3 stars held back, the counter starts at 47.
  SetValue(ScoresManager::GetTotalStar() - ScoresManager::tempRecordedStar);
}

void TotalStarText::OnDisable() {
  ScoresManager::OnValueUpdated.Remove(valueHandle_);
  valueHandle_ = 0;
}

void TotalStarText::SetValue(int value) {
  currentValue_ = value;
  engine::Text* label = number.Get();
  if (!label) return;
  label->SetText(CurrencyManager::FormatN0(value));
  // While hidden, the value and text are still stored; only the layout work is skipped.
  if (!gameObject()->activeInHierarchy()) return;
  if (auto* rect = label->gameObject()->GetTransform<engine::RectTransform>())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  engine::Ref<TotalStarText> self(this);
  // The counter's own row settles once the number has its new width.
  engine::Tweens::DelayedCall(0.0f, [self] {
    // The counter may be gone when the delayed call runs.
    TotalStarText* c = self.Get();
    if (!c) return;
    if (auto* rect = c->gameObject()->GetTransform<engine::RectTransform>())
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }).SetTarget(this);
}

void TotalStarText::SetEnable(bool enabled) {
  if (AnimatedUI* a = animatedUI.Get()) a->SetEnabled(enabled);
}

engine::Vector3 TotalStarText::IconPos() const {
  if (const engine::Image* image = icon.Get()) return image->transform().position();
  return transform().position();
}
