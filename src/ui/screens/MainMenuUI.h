#pragma once

#include "engine/Component.h"
#include "engine/Shared.h"

// The home menu.
class MainMenuUI : public engine::Component {
 private:
  struct State {
    engine::Ref<MainMenuUI> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  void Awake() override;
  void OnDestroy() override;
  void Hide(bool isAnimatedDisappear);
  bool shown = true;
};
