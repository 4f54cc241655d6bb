/*
 * Declares the home menu component with its shared instance and a flag that starts as shown.
 */
#pragma once

#include "engine/Component.h"

// The home menu.
class MainMenuUI : public engine::Component {
 public:
  static inline engine::Ref<MainMenuUI> instance;
  void Awake() override;
  void OnDestroy() override;
  void Hide(bool isAnimatedDisappear);
  bool shown = true;
};
