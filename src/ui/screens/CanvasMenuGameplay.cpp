#include "ui/screens/CanvasMenuGameplay.h"

#include "run/screens/ResultScreen.h"
#include "shell/StatesManager.h"

void CanvasMenuGameplay::Awake() {
  if (!instance) instance = engine::Ref<CanvasMenuGameplay>(this);
}

void CanvasMenuGameplay::OnEnable() {
  StatesManager::OnGameStateChanged.Add([this](StatesManager::GameState s) { OnGameStateChanged(static_cast<int>(s)); },
                                        this);
}

void CanvasMenuGameplay::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void CanvasMenuGameplay::OnGameStateChanged(int value) {
  using GameState = StatesManager::GameState;
  ResultScreen* result = ResultScreen::instance.Get();
  if (!result) return;
  switch (static_cast<GameState>(value)) {
    case GameState::Complete: result->ShowCompleted(); break;
    case GameState::Failed: result->ShowFailed(); break;
    case GameState::Home:
    case GameState::Restart:
    case GameState::NextSong:
    case GameState::Playing: result->Hide(); break;
    default: break;
  }
}

void CanvasMenuGameplay::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void CanvasMenuGameplay::OpenSongs() {
  ++songsOpened;
}
void CanvasMenuGameplay::OpenShop() {
  ++shopOpened;
}
