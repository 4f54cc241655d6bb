#include "ui/screens/MainMenuUI.h"

void MainMenuUI::Awake() {
  if (!instance) instance = engine::Ref<MainMenuUI>(this);
}

void MainMenuUI::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void MainMenuUI::Hide(bool) {
  shown = false;
}
