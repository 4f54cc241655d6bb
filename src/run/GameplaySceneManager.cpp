#include "run/GameplaySceneManager.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

void GameplaySceneManager::Awake() {
  if (!instance) instance = engine::Ref<GameplaySceneManager>(this);
  currentLifes = SettingManager::GetInt(SettingManager::SettingName::LifeCount);
}

void GameplaySceneManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void GameplaySceneManager::ResetGame() {
  if (EnableEventGameplay) return;
  int lives = SettingManager::GetInt(SettingManager::SettingName::LifeCount);
  GameSystem::Log(engine::Format("{0} reset game, old life = {1}, new life = {2}", name(), currentLifes, lives),
                  LogLevel::Debug);
  currentLifes = lives;
}
