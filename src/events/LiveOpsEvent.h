#pragma once

#include <string>

#include "engine/Prefabs.h"

// A live-ops event as the UI hub hosts it: its name, whether the player has seen its info popup,
// and the templates of its own pause, revive and result screens, run HUD and home song cover.
// A template left empty means the event keeps the normal one.
class LiveOpsEvent {
 public:
  struct Config {
    engine::Prefabs::Builder pauseScreen;
    engine::Prefabs::Builder reviveScreen;
    engine::Prefabs::Builder resultScreen;
    engine::Prefabs::Builder gameplayUI;
    engine::Prefabs::Builder songCover;
  };

  LiveOpsEvent(std::string eventName, Config eventConfig)
      : name(std::move(eventName)), config(std::move(eventConfig)) {}
  virtual ~LiveOpsEvent() = default;

  virtual bool IsShowedInfoPopup() const { return showedInfoPopup; }

  std::string name;
  Config config;
  bool showedInfoPopup = false;
};
