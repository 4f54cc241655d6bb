#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"

enum class DeeplinkScreen;

// The one game-state machine: the current state, a fixed map of allowed changes and a short lock.
// Every accepted change is announced through OnGameStateChanged; refused changes only log.
class StatesManager : public engine::Component {
 public:
  enum class GameState {
    Home = 0,
    ActionPhase = 1,
    Playing = 2,
    Complete = 3,
    Paused = 4,
    Missed = 5,
    ShowRevive = 6,
    Failed = 7,
    NextSong = 8,
    Loading = 9,
    SelectSong = 10,
    Settings = 11,
    SelectSkin = 12,
    Continue = 13,
    Resume = 14,
    Revive = 15,
    Restart = 16,
    Shop = 17,
    Download = 18,
    All = 19,
    None = 20,
    Theme = 21,
    Building = 22,
    NewSongs = 23,
    RewardProgressEvent = 24,
  };

  static constexpr float stateLockedTime = 0.4f;
  static constexpr float timeFromHomeToActionPhase = 0.5f;
  static constexpr float timeDelayFromMissedToContinueOrShowRevive = 2.0f;
  static constexpr bool alwaysToContinueFromMissed = true;
  static inline const std::string gameplayScene = "Main";
  static inline const std::string songSelectionScene = "Main";
  // Tween ids of the machine's real-time timers.
  static inline const std::string kUnlockTimerId = "StatesManager.Unlock";
  static inline const std::string kLoadedTimerId = "StatesManager.SceneLoaded";

  // What the machine needs of the layers above it. The game's wiring registers these when the first
  // scene is built; unset, a hook does nothing and a query gives the value shown.
  struct Hooks {
    std::function<int()> runLives;                         // lives left after a miss (1)
    std::function<bool()> eventGameplay;                   // the run is an event's gameplay (false)
    std::function<bool()> lastCoinCollected;               // the song's last bonus coin is eaten (false)
    std::function<std::pair<double, double>()> songTimes;  // kept song time and audio time (0, 0)
    std::function<void()> openSongs;
    std::function<void()> openShop;
    // Runs once the machine is in Building: shows the loading screen and loads the tower scene.
    std::function<void(std::function<void()> onComplete)> loadBuilding;
  };

 private:
  struct State {
    engine::Ref<StatesManager> instance;
    engine::Event<GameState> OnGameStateChanged;
    engine::Event<GameState, GameState> OnGameStateChangedHandleExtraHeart;
    engine::Event<> OnApplicationLoseFocusDuringPlaying;
    engine::Event<> OnApplicationResumeFocusAfterSuspended;
    engine::Event<> OnApplicationResumeFocusAfterNotSuspended;
    engine::Event<> OnStartPlaying;
    engine::Event<> OnChangeToActionPhase;
    engine::Event<bool> OnBeforeHome;
    engine::Event<bool> OnHomeEntered;
    engine::Event<> OnBeforeRestart;
    engine::Event<> OnRewardProgressEventOpened;
    std::vector<GameState> history;
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static const std::vector<GameState>& menuStates();
  static const std::map<GameState, std::vector<GameState>>& StatesMapFromKeyToValue();

  static constexpr engine::Shared<&State::OnGameStateChanged> OnGameStateChanged{};
  // Raised before the switch with the new and the old state.
  static constexpr engine::Shared<&State::OnGameStateChangedHandleExtraHeart> OnGameStateChangedHandleExtraHeart{};
  static constexpr engine::Shared<&State::OnApplicationLoseFocusDuringPlaying> OnApplicationLoseFocusDuringPlaying{};
  static constexpr engine::Shared<&State::OnApplicationResumeFocusAfterSuspended>
      OnApplicationResumeFocusAfterSuspended{};
  static constexpr engine::Shared<&State::OnApplicationResumeFocusAfterNotSuspended>
      OnApplicationResumeFocusAfterNotSuspended{};
  // Raised where the machine used to call the layers above: after Playing is entered, after an
  // accepted ChangeToActionPhase, before and after ChangeToHome (with resetGame), before a restart,
  // and when the reward progress event opens.
  static constexpr engine::Shared<&State::OnStartPlaying> OnStartPlaying{};
  static constexpr engine::Shared<&State::OnChangeToActionPhase> OnChangeToActionPhase{};
  static constexpr engine::Shared<&State::OnBeforeHome> OnBeforeHome{};
  static constexpr engine::Shared<&State::OnHomeEntered> OnHomeEntered{};
  static constexpr engine::Shared<&State::OnBeforeRestart> OnBeforeRestart{};
  static constexpr engine::Shared<&State::OnRewardProgressEventOpened> OnRewardProgressEventOpened{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  static bool IsMenuState();
  static void NavigateToScreen(DeeplinkScreen screen);
  static void GotoBuilding(std::function<void()> onComplete = nullptr);
  static void ShowSongList();
  static void ShowShop();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  bool ChangeGameState(GameState target, bool force = false, const std::function<void()>& onStart = nullptr);
  void StartPlaying(const std::function<void()>& callback);
  bool PauseGame(bool forcePause);
  bool ChangeToActionPhase();
  bool ChangeToHome(bool resetGame, const std::function<void()>& onStart = nullptr);
  bool ChangeToMissed();
  bool ChangeToFailed();
  bool ChangeToShowRevive();
  bool ChangeToRestart();
  bool ChangeToNextSongState();
  bool ChangeToSelectSongState();
  bool ChangeToSettings();
  bool ChangeToSelectSkin();
  bool ChangeToShop();
  bool ChangeToTheme();
  bool ChangeToBuilding();
  bool ChangeToDownload();
  bool ChangeToRevive();
  bool ChangeToResume();
  bool ChangeToRewardProgressEvent();
  bool ChangeToNewSongs();
  bool OnRewardProgressEventClicked();
  void LoadSongSelectionScene();
  void LoadGameplayScene(const std::string& audioFile, const std::string& chartFile, bool isLocal);
  void ReloadScene();
  void OnGamePaused() { isGamePaused = true; }
  void OnGameResumed() { isGamePaused = false; }
  bool IsInPreparationPhases() const;

  GameState GAMESTATE() const { return gameState; }
  GameState LASTSTATE() const { return lastState; }
  bool IsGamePaused() const { return isGamePaused; }

  GameState gameState = GameState::Loading;
  GameState lastState = GameState::Loading;
  bool stateLocked = false;
  bool isGamePaused = false;
  bool pausedByAppSuspended = false;
  std::vector<GameState> preparedToPlayStates;

  // The states entered since start, in order (the run report lists them).
  static constexpr engine::Shared<&State::history> history{};

 private:
  void StartHomeStep();
  void StartMissedStep();
  void ResumeAfterSuspended();
  void ChangeGameStateAfterLoadNewScene(const std::string& scene);
  void ChangeToHomeOnLoaded();

  engine::EventHandle sceneLoadedHandle_ = 0;
  engine::EventHandle sceneLoadedEmptyHandle_ = 0;
};

std::string ToText(StatesManager::GameState state);
