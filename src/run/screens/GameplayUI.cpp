/*
 * Brings the HUD's animated elements in and out, all together or a few at a time. The shared state
 * is the appeared flag: Show sets it and returns at once while it is set, Hide and SetDisappear
 * clear it, and the tutorial, revive and extra-heart calls leave it as it was.
 */
#include "run/screens/GameplayUI.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "run/screens/GameplayHud.h"
#include "shell/SettingManager.h"
#include "ui/AnimatedUI.h"

// Alpha 0 makes the HUD invisible without touching the elements, so Show and Hide run the same way
// whatever the setting says.
void GameplayUI::Awake() {
  if (!canvasGroup) canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
  if (engine::CanvasGroup* group = canvasGroup.Get())
    group->SetAlpha(SettingManager::GetBool(SettingManager::SettingName::ShowGameUI) ? 1.0f : 0.0f);
}

void GameplayUI::Show(bool /*isSettingOn*/) {
  if (appeared) return;
  appeared = true;
  if (showScore) {
    if (ScoreText* score = scoreText.Get()) score->ForceRead();
  }
  // Hide does not turn this component off again; it only tells the listed elements to disappear.
  if (AnimatedUI* bar = progressionBar.Get()) bar->SetEnabled(true);
  for (const auto& element : gameplayUI) {
    if (AnimatedUI* e = element.Get()) e->Appear();
  }
}

void GameplayUI::Hide() {
  for (const auto& element : gameplayUI) {
    if (AnimatedUI* e = element.Get()) e->Disappear();
  }
  appeared = false;
}

void GameplayUI::SetDisappear() {
  for (const auto& element : gameplayUI) {
    if (AnimatedUI* e = element.Get()) e->SetDisappear();
  }
  appeared = false;
}

void GameplayUI::OnShowGamePlayUITutorial() {
  if (showScore) {
    if (AnimatedUI* score = scoreTextAnimatedUI.Get()) score->Appear();
  }
  if (AnimatedUI* bar = progressionBar.Get()) bar->Appear();
}

// Takes away just the score and the pause button. The appeared flag stays true, so Show would
// return early here; OnReviveShowUIAfterRewind is what brings the two back.
void GameplayUI::OnShowRevive() {
  if (showScore) {
    if (AnimatedUI* score = scoreTextAnimatedUI.Get()) score->SetDisappear();
  }
  if (AnimatedUI* pause = pauseAnimatedUI.Get()) pause->SetDisappear();
}

void GameplayUI::OnReviveShowUIAfterRewind() {
  if (showScore) {
    if (AnimatedUI* score = scoreTextAnimatedUI.Get()) score->Appear();
  }
  if (AnimatedUI* pause = pauseAnimatedUI.Get()) pause->Appear();
}

void GameplayUI::ShowExtraHeart() {
  if (AnimatedUI* heart = extraHeartAnimatedUI.Get()) heart->Appear();
}

void GameplayUI::HideExtraHeart() {
  if (AnimatedUI* heart = extraHeartAnimatedUI.Get()) heart->Disappear();
}

void GameplayUI::OnPauseButtonClick() {
  // Calling an empty std::function throws, so a click before the callback is set has to be
  // ignored.
  if (OnPauseClick) OnPauseClick();
}
