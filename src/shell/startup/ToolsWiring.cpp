/*
 * Fills static hooks and subscribes to an event, so the tools reach the layers above them through
 * callbacks. The effect manager is looked up at each transition and may be missing.
 */
#include "shell/startup/ToolsWiring.h"

#include <string>

#include "economy/CurrencyManager.h"
#include "economy/effects/EffectManager.h"
#include "events/SeasonalEventManager.h"
#include "shell/GameSystem.h"
#include "ui/DailyRewardResetButton.h"
#include "ui/PopupManager.h"

void WireTools() {
  DailyRewardResetButton::playTransition = [](bool zoomIn) {
    EffectManager* effects = EffectManager::instance.Get();
    if (!effects) return;
    if (zoomIn) {
      effects->TransitionSceneOn();
    } else {
      effects->TransitionSceneOff();
    }
  };
  // Added, not assigned: a second run would reload the wallet twice per reset.
  GameSystem::OnDataCleared.Add([] { CurrencyManager::Reload(); });
  SeasonalEventManager::showNotice = [](const std::string& title, const std::string& message) {
    PopupManager::ShowNoticeWithoutTranslation(title, message);
  };
  SeasonalEventManager::showError = [](const std::string& title, const std::string& message) {
    PopupManager::ShowErrorWithoutTranslation(title, message);
  };
}
