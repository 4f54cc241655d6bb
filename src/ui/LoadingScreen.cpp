/*
 * Passes progress, picture and tip on to the screen's child widgets and reads them back from
 * there. Each call skips a widget whose reference is empty.
 */
#include "ui/LoadingScreen.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "shell/GameSystem.h"
#include "ui/ProgressBar.h"
#include "ui/localization/LocalizedText.h"

void LoadingScreen::SetProgress(float progress) {
  if (ProgressBar* bar = progressBarDefault.Get()) bar->SetProgress(engine::mathf::Clamp01(progress));
}

void LoadingScreen::SetImage(SceneName scene) {
  // Both pictures go off before one comes on, so a reused screen does not show the last scene's
  // cat beside the new one.
  engine::GameObject* working = animWorking.Get();
  engine::GameObject* listening = animListening.Get();
  if (working) working->SetActive(false);
  if (listening) listening->SetActive(false);
  engine::GameObject* shown = scene == SceneName::Building ? working : listening;
  if (shown) shown->SetActive(true);
}

void LoadingScreen::SetTips(const std::string& key) {
  if (LocalizedText* t = txtTips.Get()) t->ChangeTranslationKey(key);
}

float LoadingScreen::progress() const {
  const ProgressBar* bar = progressBarDefault.Get();
  // The bar holds the value, so without a bar this stays 0 whatever was set.
  return bar ? bar->currentProgress : 0.0f;
}

std::string LoadingScreen::tip() const {
  const LocalizedText* t = txtTips.Get();
  return t ? t->translationKey() : std::string();
}

void LoadingPopup::SetMessage(const std::string& key) {
  if (LocalizedText* m = message.Get()) m->ChangeTranslationKey(key);
}
