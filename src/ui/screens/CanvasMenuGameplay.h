#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/LogLevel.h"
#include "shell/StatesManager.h"
#include "ui/BackPressHandler.h"

class GameplayUI;
class LiveOpsEvent;
class MainMenuUI;
class NextSongScreen;
class PauseScreen;
class ResultScreen;
class ReviveScreen;
class SkinSelectScreen;
enum class DeeplinkScreen;
namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

// The screen to open once the menu is reached.
enum class NavigationToScreen {
  None = 0,
  SongScreen = 1,
  SettingScreen = 2,
  ShopScreen = 3,
  BuildingScreen = 4,
  EventScreen = 5
};

std::string ToText(NavigationToScreen screen);

// The UI hub of the main scene: it owns the home menu, the run's HUD and the screens around a run,
// switches them on every game state, answers the back key when nothing above it does, serves
// deep links and the navigation target, and hosts a live-ops event's own variants.
class CanvasMenuGameplay : public engine::Component, public IBackPressListener {
 public:
  using GameState = StatesManager::GameState;

  // A screen the hub showed, and when (real seconds since start-up); the run report lists them.
  struct ShownScreen {
    std::string screen;
    double realTime = 0.0;
  };

  // The song list sits beside the hub and registers these while it exists; each answers false
  // when the screen is gone.
  struct SongListHooks {
    std::function<bool(std::function<void()> onClosed)> show;
    std::function<bool(const std::function<void()>& onClosed, bool isChangeGameState)> hide;
  };

  static constexpr float kFailedResultDelay = 1.5f;
  static constexpr float kFadeInSeconds = 0.2f;
  static constexpr float kSettingsRoutineDelay = 0.1f;
  static inline const std::string kFailedTimerId = "CanvasMenuGameplay.Failed";
  static constexpr const char* kEventGameplayUIName = "GameplayUI Lunar New Year";

 private:
  struct State {
    engine::Ref<CanvasMenuGameplay> instance;
    bool skipShowingMenu = false;
    bool NewHomeLayout = true;
    NavigationToScreen navigationToScreen = NavigationToScreen::None;
    std::map<NavigationToScreen, std::function<void()>> navigationToScreenActions;
    std::shared_ptr<LiveOpsEvent> liveOpsEvent;
    bool isEventActive = false;
    bool _enableEventGameplay = false;
    engine::Event<> OnShowMenu;
    engine::Event<> OnHideMenu;
    engine::Event<> OnStartMenu;
    std::vector<ShownScreen> shownScreens;
    SongListHooks songListHooks;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr engine::Shared<&State::skipShowingMenu> skipShowingMenu{};
  static constexpr engine::Shared<&State::NewHomeLayout> NewHomeLayout{};
  static constexpr engine::Shared<&State::navigationToScreen> navigationToScreen{};
  static constexpr engine::Shared<&State::navigationToScreenActions> navigationToScreenActions{};
  static constexpr engine::Shared<&State::liveOpsEvent> liveOpsEvent{};
  static constexpr engine::Shared<&State::isEventActive> isEventActive{};
  static constexpr engine::Shared<&State::OnShowMenu> OnShowMenu{};
  static constexpr engine::Shared<&State::OnHideMenu> OnHideMenu{};
  // Subscribed to by the live-ops event; nothing raises it.
  static constexpr engine::Shared<&State::OnStartMenu> OnStartMenu{};
  static constexpr engine::Shared<&State::shownScreens> shownScreens{};
  static constexpr engine::Shared<&State::songListHooks> songListHooks{};

  // Over the HUD, under the spotlight, the popups and the reward overlay.
  static constexpr int kSortingOrder = 12;
  // The hub's canvas with the home menu, holding the run's HUD; the screens around a run are
  // built on the canvas by their own builders, over the menu.
  static CanvasMenuGameplay* Build(GameplayUI* hud);
  // Builds and holds the pause, revive, result and next-song screens on the hub's canvas.
  void BuildScreens();

  static void SetUpLiveOpsEvent(std::shared_ptr<LiveOpsEvent> event);
  static void SetEventExpired();
  static void SetEnableEventGameplay(bool isEnabled);
  static bool IsEnableEventGamePlay() { return _enableEventGameplay; }
  static void SetNavigateToScreen(NavigationToScreen screen);
  static void SetNavigateToScreen(NavigationToScreen screen, std::function<void()> action);
  static void ResetNavigateToScreen();
  // Notes a screen shown now, for the report and the demo's log.
  static void RecordShown(const std::string& screen);

  // Scene data.
  engine::Ref<GameplayUI> gameplayUI;
  engine::Ref<MainMenuUI> mainMenuUI;
  engine::Ref<MainMenuUI> newMenuUI;
  engine::Ref<ResultScreen> resultScreen;
  engine::Ref<PauseScreen> pauseScreen;
  engine::Ref<ReviveScreen> reviveScreen;
  engine::Ref<NextSongScreen> nextSongScreen;
  // The screens of other parts, as the objects that carry them (none yet: the hub logs instead).
  engine::Ref<engine::GameObject> settingsScreen;
  // The song list's object, reached through songListHooks.
  engine::Ref<engine::GameObject> songScreen;
  engine::Ref<engine::GameObject> fileBrowser;
  engine::Ref<engine::GameObject> shopScreen;
  engine::Ref<engine::GameObject> themeScreen;
  engine::Ref<SkinSelectScreen> skinSelectScreen;
  engine::Ref<engine::GameObject> stats;
  engine::Ref<engine::GameObject> songTime;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  LogLevel _debugLevel = LogLevel::Error;
  int highestStarRecorded = 0;
  std::vector<GameState> pauseSupportedStates{GameState::Playing, GameState::ActionPhase, GameState::Continue,
                                              GameState::Resume, GameState::Restart};
  // The event's screens and HUD, made on first need.
  engine::Ref<engine::GameObject> pauseScreenEvent;
  engine::Ref<engine::GameObject> reviveScreenEvent;
  engine::Ref<engine::GameObject> resultScreenEvent;
  engine::Ref<GameplayUI> eventGameplayUI;
  // Screens opened that this version does not have (tests read them).
  int songsOpened = 0;
  int shopOpened = 0;
  // The shop was asked to open in this visit of the Shop state.
  bool shopOpenRequested_ = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void OpenShop();
  void OpenSongs();
  void OpenSetting();
  void OpenTheme();
  void OnShowShop(const std::function<void()>& unused = nullptr);
  void OnShopClick();
  void HideThemeScreen();
  void HideShopScreen();
  void HideSongScreen(const std::function<void()>& onCloseCallback = nullptr, bool isChangeGameState = true);
  void ShowFileBrowser();
  void ShowGameplayUI();
  void HideBonusExtraHearts();
  void OnPauseClick();
  void OnSaveClick();
  void InvokeShowMenu();
  void HideMenu();

  MainMenuUI* MenuUI() const { return mainMenuUI.Get(); }
  GameplayUI* GameUI() const;
  PauseScreen* Pause() const { return pauseScreen.Get(); }
  ReviveScreen* Revive() const { return reviveScreen.Get(); }
  ResultScreen* Result() const;
  int HighestStarRecorded() const { return highestStarRecorded; }
  float GetCanvasScaleFactor() const;

  bool OnBackPress() override;

 private:
  static constexpr engine::Shared<&State::_enableEventGameplay> _enableEventGameplay{};

  void OnGameStateChanged(GameState state);
  void OnHomeState(GameState previous);
  void OnActionPhaseState(GameState previous);
  void OnPlayingState(GameState previous);
  void OnRewindFinish();
  void OnDeepLinkNavigate(DeeplinkScreen screen);
  void ShowFailedResult();
  void ApplyHomeLayout();
  void CreateEventScreens();
  void SwitchGameplayUI(bool isEnabled);
  void SetSongTimeActive(bool active);
  // A screen this version does not have: logged at the hub's level.
  void LogMissingScreen(const std::string& screen) const;

  void ShowPauseScreen();

  engine::Ref<engine::GameObject> frameRateOverlay_;
  // A pause on the tutorial song, answered at the end of its frame.
  bool tutorialPausePending_ = false;
  // The audio output changed this frame.
  bool outputChanged_ = false;
};
