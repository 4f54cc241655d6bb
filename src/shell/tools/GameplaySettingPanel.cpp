/*
 * Shows, saves and leaves the tuning panel. It listens for the back press only while enabled, so a
 * hidden panel does not react to it.
 */
#include "shell/tools/GameplaySettingPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"

void GameplaySettingPanel::OnEnable() {
  BackPressHandler::AddListener(this);
}

void GameplaySettingPanel::OnDisable() {
  BackPressHandler::RemoveListener(this);
}

void GameplaySettingPanel::Show() {
  gameObject()->SetActive(true);
  if (settingScreen) settingScreen();
}

void GameplaySettingPanel::OnSaveClick() {
  // Saving comes before the reload and still happens when there is no state machine.
  SettingManager::SaveAll();
  if (StatesManager* machine = StatesManager::instance.Get()) machine->ReloadScene();
}

void GameplaySettingPanel::GoBack() {
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine) {
    engine::Log::Warning("GameplaySettingPanel: no state machine to go back with");
    return;
  }
  if (machine->ChangeToHome(false)) gameObject()->SetActive(false);
}

bool GameplaySettingPanel::OnBackPress() {
  GoBack();
  // The result is the same whether or not GoBack hid the panel.
  return false;
}
