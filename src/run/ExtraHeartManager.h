#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"

// The extra-hearts booster: two more lives, bought with a rewarded video on the home menu, that
// hold while the player moves between the menu screens and end when a run comes back home.
class ExtraHeartManager : public engine::Component {
  struct State {
    engine::Ref<ExtraHeartManager> instance;
    engine::Event<> OnExtraHeartsActivated;
    engine::Event<> OnExtraHeartsDeactivated;
  };

 public:
  using GameState = StatesManager::GameState;

  static constexpr int EXTRA_HEARTS_COUNT = 2;
  static constexpr engine::Shared<&State::instance> instance{};
  // Raised after the lives were added, and after the booster ended.
  static constexpr engine::Shared<&State::OnExtraHeartsActivated> OnExtraHeartsActivated{};
  static constexpr engine::Shared<&State::OnExtraHeartsDeactivated> OnExtraHeartsDeactivated{};

  static const std::vector<GameState>& extraHeartsDisabledStates();
  // Coming home from one of these keeps the booster: they are the menu's own screens and popups.
  static const std::vector<GameState>& listLastStateNotDisableExtraHeart();

  LogLevel _debugLevel = LogLevel::Debug;
  LogLevel _warningLevel = LogLevel::Warning;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // The booster's lives are in the run's current count.
  bool IsActive() const { return isActive; }
  void ActivateExtraHearts();
  void DisableExtraHearts();
  void OnGameStateChangedHandleExtraHeart(GameState newState, GameState previousState);
  // A home reset from a menu screen puts the lives back to the stored count; while the booster
  // holds, its lives come back with it.
  void RestoreLivesAfterReset();

 private:
  bool isActive = false;
};
