#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"

class TutorialMessage;

// The speech-bubble messages of the tutorial song, and the one answer to "is the tutorial song
// being played". Subscribed to the state broadcast and the song clock while enabled.
class TutorialManager : public engine::Component {
 private:
  struct State {
    engine::Ref<TutorialManager> instance;
    bool tutorialStarted = false;
    bool tutorialCompleted = false;
    engine::Event<> OnTutorialFinish;
    std::function<void()> showGameplayUI;
  };

 public:
  static constexpr const char* kStartMessage = "Tutorial";
  static constexpr const char* kFinishMessage = "Good Job! Keep going";

  static constexpr engine::Shared<&State::instance> instance{};
  // The opening message was shown; set once per process.
  static constexpr engine::Shared<&State::tutorialStarted> tutorialStarted{};
  // The closing message was shown and hidden; set once per process.
  static constexpr engine::Shared<&State::tutorialCompleted> tutorialCompleted{};
  static constexpr engine::Shared<&State::OnTutorialFinish> OnTutorialFinish{};
  // Shows the whole in-song HUD through the UI hub (its ShowGameplayUI). The hub sits beside the
  // HUD's screens and includes them, so it registers this while it exists; unset, nothing shows.
  static constexpr engine::Shared<&State::showGameplayUI> showGameplayUI{};

  engine::Ref<TutorialMessage> message;
  // Seconds of play after which the closing message shows; read when enabled.
  float tutorialDuration = 10.0f;

  // True while the current song is the tutorial song.
  static bool IsPlayingTutorial();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void OnGameStateChanged(StatesManager::GameState state);
  void OnSongPlaying(float playedTime);

 private:
  // The closing message is on its way; later clock ticks leave it alone.
  bool closing_ = false;
};
