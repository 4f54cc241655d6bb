#pragma once

#include <functional>

#include "engine/Component.h"
#include "ui/BackPressHandler.h"

// The tuning panel of the gameplay scene: its rows change the run's values live; saving keeps them
// and reloads the scene, going back asks for Home.
class GameplaySettingPanel : public engine::Component, public IBackPressListener {
 public:
  // The settings screen's Reload, when the scene has a settings screen.
  std::function<void()> settingScreen;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void Show();
  void OnSaveClick();
  // Hides the panel only when the state machine takes the change to Home.
  void GoBack();
  bool OnBackPress() override;
};
