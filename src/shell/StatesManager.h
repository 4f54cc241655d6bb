#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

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

  static inline engine::Ref<StatesManager> instance;
  static const std::vector<GameState>& menuStates();
  static const std::map<GameState, std::vector<GameState>>& StatesMapFromKeyToValue();

  static inline engine::Event<GameState> OnGameStateChanged;
  // Raised before the switch with the new and the old state.
  static inline engine::Event<GameState, GameState> OnGameStateChangedHandleExtraHeart;
  static inline engine::Event<> OnApplicationLoseFocusDuringPlaying;
  static inline engine::Event<> OnApplicationResumeFocusAfterSuspended;
  static inline engine::Event<> OnApplicationResumeFocusAfterNotSuspended;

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
  static inline std::vector<GameState> history;

 private:
  void StartHomeStep();
  void StartMissedStep();
  void ResumeAfterSuspended();
  void ChangeGameStateAfterLoadNewScene(const std::string& scene);
  void ChangeToHomeOnLoaded();
  void HandleSongEnd();

  engine::EventHandle sceneLoadedHandle_ = 0;
  engine::EventHandle sceneLoadedEmptyHandle_ = 0;
  engine::EventHandle songEndHandle_ = 0;
};

std::string ToText(StatesManager::GameState state);
