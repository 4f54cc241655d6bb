#pragma once

#include "engine/Component.h"

// The UI hub of the main scene.
class CanvasMenuGameplay : public engine::Component {
 public:
  static inline engine::Ref<CanvasMenuGameplay> instance;
  void Awake() override;
  void OnDestroy() override;
  void OpenSongs();
  void OpenShop();
  int songsOpened = 0;
  int shopOpened = 0;
};
