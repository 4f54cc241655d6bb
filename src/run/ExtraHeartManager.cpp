/*
 * Tracks whether the extra-hearts booster is on and keeps the run's life total and a saved setting
 * in step with that flag. Switching on adds the lives first, then sets the flag, saves it and
 * raises the event. A game state change that lands on home from a state outside the keep list
 * switches it off again along the same path. After a home reset, the missing lives can be topped
 * up without touching the flag.
 */
#include "run/ExtraHeartManager.h"

#include <algorithm>

#include "engine/Singleton.h"
#include "run/GameplaySceneManager.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

using SettingName = SettingManager::SettingName;

const std::vector<ExtraHeartManager::GameState>& ExtraHeartManager::extraHeartsDisabledStates() {
  static const std::vector<GameState> states = {GameState::Home};
  return states;
}

const std::vector<ExtraHeartManager::GameState>& ExtraHeartManager::listLastStateNotDisableExtraHeart() {
  // The skin picker and the new-songs popup are menu states too: coming home from them must not
  // end a booster the player paid for before any run.
  static const std::vector<GameState> states = {
      GameState::Settings,   GameState::Shop,     GameState::SelectSong,  GameState::Loading,
      GameState::Building,   GameState::Theme,    GameState::ActionPhase, GameState::RewardProgressEvent,
      GameState::SelectSkin, GameState::NewSongs,
  };
  return states;
}

void ExtraHeartManager::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void ExtraHeartManager::OnEnable() {
  // A copy that did not get the shared instance stays unsubscribed, so one state change has one
  // handler.
  if (instance.Get() != this) return;
  StatesManager::OnGameStateChangedHandleExtraHeart.Add(
      [this](GameState newState, GameState previous) { OnGameStateChangedHandleExtraHeart(newState, previous); }, this);
}

void ExtraHeartManager::OnDisable() {
  StatesManager::OnGameStateChangedHandleExtraHeart.RemoveOwner(this);
}

void ExtraHeartManager::OnDestroy() {
  // A spare copy being destroyed must not clear the instance another one holds.
  if (instance.Get() == this) instance.Reset();
}

void ExtraHeartManager::ActivateExtraHearts() {
  if (isActive) {
    GameSystem::Log("Extra heart already active", _warningLevel);
    return;
  }
  GameplaySceneManager* run = GameplaySceneManager::instance.Get();
  // With no run, or when the lives are refused, the flag, setting and event stay untouched, so a
  // later call can try again.
  if (!run || !run->AddTotalLife(EXTRA_HEARTS_COUNT)) {
    GameSystem::Log("Fail to add life", _warningLevel);
    return;
  }
  GameSystem::Log("Extra hearts activated", _debugLevel);
  isActive = true;
  SettingManager::SetBool(SettingName::BoosterExtraHeartActive, true);
  OnExtraHeartsActivated.Invoke();
}

void ExtraHeartManager::DisableExtraHearts() {
  // Without this guard each return from a run would reset the lives, booster or not.
  if (!isActive) return;
  if (GameplaySceneManager* run = GameplaySceneManager::instance.Get()) run->ResetTotalLife();
  GameSystem::Log("Extra hearts deactivated", _debugLevel);
  isActive = false;
  SettingManager::SetBool(SettingName::BoosterExtraHeartActive, false);
  OnExtraHeartsDeactivated.Invoke();
}

void ExtraHeartManager::OnGameStateChangedHandleExtraHeart(GameState newState, GameState previousState) {
  const auto& ends = extraHeartsDisabledStates();
  if (std::find(ends.begin(), ends.end(), newState) == ends.end()) return;
  const auto& keep = listLastStateNotDisableExtraHeart();
  // Shop to Home stops here and keeps the booster; Paused to Home goes on and ends it.
  if (std::find(keep.begin(), keep.end(), previousState) != keep.end()) return;
  DisableExtraHearts();
}

void ExtraHeartManager::RestoreLivesAfterReset() {
  GameplaySceneManager* run = GameplaySceneManager::instance.Get();
  if (!isActive || !run) return;
  // With a run count of 3 and 3 lives left after the reset, 3 + 2 - 3 gives 2 back; at 5 lives
  // nothing is missing, so repeated calls do not pile up lives.
  const int missing = GameplaySceneTesterSetting::RunLifeCount() + EXTRA_HEARTS_COUNT - run->currentLifes;
  if (missing <= 0) return;
  GameSystem::Log("Extra hearts given back after the home reset", _debugLevel);
  run->AddTotalLife(missing);
}
