#pragma once

#include "engine/Component.h"
#include "engine/Shared.h"

// The UI hub of the main scene.
class CanvasMenuGameplay : public engine::Component {
 private:
  struct State {
    engine::Ref<CanvasMenuGameplay> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OpenSongs();
  void OpenShop();
  int songsOpened = 0;
  int shopOpened = 0;

 private:
  // Shows the result of a finished run and hides it when the next one starts or the menu returns.
  void OnGameStateChanged(int state);
};
