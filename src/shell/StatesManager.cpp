/*
 * Runs the game's flow as a state machine: a table says which states may follow which, and
 * ChangeGameState checks the request against a lock and that table before it records the new state
 * and raises events. The ChangeTo methods wrap it with their own events, pause flag or follow-up
 * timers. Home moves on to the action phase, and Missed to Continue or ShowRevive, after delays in
 * real time, so a zero time scale does not stall them. A load of the Main scene leads back to Home
 * even when the table refuses it. Focus changes freeze a running game and pause it on return.
 */
#include "shell/StatesManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

using GameState = StatesManager::GameState;

namespace {

// A real-time call that ignores the time scale; arming it again under the same id replaces it.
void AfterRealSeconds(float seconds, const std::string& id, std::function<void()> fn) {
  engine::Tweens::Kill(id);
  engine::Tweens::DelayedCall(seconds, std::move(fn), true).SetId(id);
}

// A real-time call of its own (several may wait at once).
void AfterRealSecondsOnce(float seconds, std::function<void()> fn) {
  engine::Tweens::DelayedCall(seconds, std::move(fn), true);
}

}  // namespace

std::string ToText(StatesManager::GameState state) {
  // The order must match the numeric values of GameState, since the value is used as the index.
  // The 25 names cover 0 to 24; 25 prints as "25", and a negative value becomes a huge size_t and
  // so prints as a number too.
  static const char* names[] = {"Home",       "ActionPhase", "Playing",    "Complete", "Paused",
                                "Missed",     "ShowRevive",  "Failed",     "NextSong", "Loading",
                                "SelectSong", "Settings",    "SelectSkin", "Continue", "Resume",
                                "Revive",     "Restart",     "Shop",       "Download", "All",
                                "None",       "Theme",       "Building",   "NewSongs", "RewardProgressEvent"};
  auto i = static_cast<size_t>(state);
  return i < std::size(names) ? names[i] : std::to_string(static_cast<int>(state));
}

const std::vector<GameState>& StatesManager::menuStates() {
  static const std::vector<GameState> states = {GameState::Home, GameState::ActionPhase};
  return states;
}

const std::map<GameState, std::vector<GameState>>& StatesManager::StatesMapFromKeyToValue() {
  using S = GameState;
  // The key is the current state and the list holds the targets it accepts. No row lists its own
  // key, so asking for the state already active is refused. A state without a row, such as All or
  // None, refuses every target.
  static const std::map<GameState, std::vector<GameState>> map = {
      {S::Home,
       {S::ActionPhase, S::Settings, S::SelectSkin, S::SelectSong, S::Shop, S::Theme, S::Building, S::NewSongs,
        S::RewardProgressEvent}},
      {S::ActionPhase,
       {S::Playing, S::Paused, S::Home, S::SelectSkin, S::SelectSong, S::Settings, S::Shop, S::Theme, S::Building,
        S::NewSongs, S::RewardProgressEvent}},
      {S::SelectSong, {S::Home, S::ActionPhase, S::Building, S::RewardProgressEvent}},
      {S::Settings, {S::Home, S::ActionPhase}},
      {S::SelectSkin, {S::Home, S::ActionPhase, S::Shop}},
      {S::Missed, {S::Continue, S::ShowRevive}},
      {S::Playing, {S::Paused, S::Complete, S::ShowRevive, S::Missed, S::Building}},
      {S::Complete, {S::Home, S::NextSong, S::RewardProgressEvent}},
      {S::Paused, {S::Home, S::Resume, S::Building}},
      {S::ShowRevive, {S::Revive, S::Failed}},
      {S::Failed, {S::Home, S::Restart, S::Building, S::RewardProgressEvent}},
      {S::NextSong, {S::Home, S::Restart, S::Building}},
      {S::Loading, {S::Home}},
      {S::Continue, {S::Paused, S::Playing}},
      {S::Resume, {S::Paused, S::Playing, S::Building}},
      {S::Revive, {S::Paused, S::Playing}},
      {S::Restart, {S::Paused, S::Playing}},
      {S::Shop, {S::Home, S::SelectSkin, S::Building}},
      {S::Theme, {S::Home, S::ActionPhase}},
      {S::Building, {S::Home, S::ActionPhase}},
      {S::Download,
       {S::Home, S::ActionPhase, S::SelectSong, S::Settings, S::SelectSkin, S::Missed, S::Playing, S::Complete,
        S::Paused, S::ShowRevive, S::Failed, S::NextSong, S::Loading, S::Continue, S::Resume, S::Revive, S::Restart,
        S::Shop}},
      {S::NewSongs, {S::Home, S::ActionPhase}},
      {S::RewardProgressEvent, {S::Home, S::ActionPhase}},
  };
  return map;
}

bool StatesManager::IsMenuState() {
  StatesManager* m = instance.Get();
  // Static callers may ask before an instance is registered; that counts as not being in a menu.
  if (!m) return false;
  const auto& menu = menuStates();
  return std::find(menu.begin(), menu.end(), m->gameState) != menu.end();
}

void StatesManager::Awake() {
  // A copy that loses the claim must stop here, or it would wipe the history of the registered
  // instance below.
  if (!engine::ClaimSingleton(instance, this, true, true)) return;
  preparedToPlayStates = {GameState::Home,       GameState::ActionPhase, GameState::Continue, GameState::Restart,
                          GameState::Revive,     GameState::Resume,      GameState::Paused,   GameState::Complete,
                          GameState::ShowRevive, GameState::Failed,      GameState::NextSong};
  // The history starts with the initial state, so its last entry matches gameState from the
  // beginning.
  history.value() = {gameState};
}

void StatesManager::OnDestroy() {
  // Only the registered instance clears the slot; a duplicate being destroyed must not unregister
  // the live one.
  if (instance.Get() == this) instance.Reset();
}

void StatesManager::OnEnable() {
  // A duplicate must not subscribe, or one scene load would start the return to Home on it as
  // well.
  if (instance.Get() != this) return;
  auto& scenes = engine::Engine::Current().scenes();
  sceneLoadedEmptyHandle_ = scenes.sceneLoaded.Add([](const std::string&) {});
  sceneLoadedHandle_ =
      scenes.sceneLoaded.Add([this](const std::string& name) { ChangeGameStateAfterLoadNewScene(name); });
}

void StatesManager::OnDisable() {
  // The engine may already be gone during shutdown, in which case there is no scene event left to
  // unsubscribe from.
  if (engine::Engine* e = engine::Engine::TryCurrent()) {
    e->scenes().sceneLoaded.Remove(sceneLoadedEmptyHandle_);
    e->scenes().sceneLoaded.Remove(sceneLoadedHandle_);
  }
}

bool StatesManager::ChangeGameState(GameState target, bool force, const std::function<void()>& onStart) {
  const std::string current = ToText(gameState);
  // The lock is tested before the table, and force skips the lock alone: a forced change still
  // needs an entry in the table.
  if (stateLocked && !force) {
    GameSystem::Log("State Locked. Cannot change state from " + current, LogLevel::Error);
    return false;
  }
  const auto& map = StatesMapFromKeyToValue();
  auto row = map.find(gameState);
  // From Home, Playing is refused because the Home row lacks it; the route is Home to ActionPhase,
  // then ActionPhase to Playing. Nothing has been altered yet at this point, so a refusal leaves
  // state, history and timers as they were.
  if (row == map.end() || std::find(row->second.begin(), row->second.end(), target) == row->second.end()) {
    GameSystem::Log("Cannot change state from " + current + " to " + ToText(target) + " according to State Map.",
                    LogLevel::Error);
    return false;
  }
  // This case is logged and nothing more; the change still goes ahead.
  if (target == GameState::Complete && engine::Engine::Current().scenes().activeSceneName() == "Main") {
    GameSystem::Log("Cannot change End Playing gamestate while in Main", LogLevel::Warning);
  }
  // Runs after the request has been accepted but before gameState moves, so the callback still
  // sees the old state and is never called for a refused change.
  if (onStart) onStart();
  GameState old = gameState;
  GameSystem::Log(name() + " Game State changes from: " + current + " to " + ToText(target), LogLevel::Debug);
  // These listeners get both states and run while gameState still holds the old one.
  // OnGameStateChanged comes last, once state, history and lock are all updated.
  OnGameStateChangedHandleExtraHeart.Invoke(target, old);
  lastState = old;
  gameState = target;
  history->push_back(target);
  // One unlock timer: a newer change re-arms it instead of an older one clearing the lock early.
  AfterRealSeconds(stateLockedTime, kUnlockTimerId, [this] {
    GameSystem::Log("state unlocked", LogLevel::Debug);
    stateLocked = false;
  });
  if (target == GameState::Home) {
    // Set before OnGameStateChanged, so a listener that reacts to Home by asking for another state
    // is refused unless it forces. The lock ends with the unlock timer or the home step, whichever
    // fires first.
    stateLocked = true;
    StartHomeStep();
  }
  OnGameStateChanged.Invoke(target);
  return true;
}

void StatesManager::StartHomeStep() {
  GameSystem::Log(
      engine::Format("ChangeStateHomeToActionPhase. open deep link = {0}", ToText(DeepLinkManager::PendingNavigation)),
      LogLevel::Warning);
  engine::Ref<StatesManager> self(this);
  AfterRealSecondsOnce(timeFromHomeToActionPhase, [self] {
    StatesManager* m = self.Get();
    if (!m) return;
    // The lock must go first, because the ActionPhase request below is not forced and would be
    // refused. A pending deep link takes precedence over the automatic step.
    m->stateLocked = false;
    if (DeepLinkManager::PendingNavigation != DeeplinkScreen::None) {
      DeepLinkManager::ProcessPendingNavigation();
    } else if (m->gameState == GameState::Home) {
      m->ChangeGameState(GameState::ActionPhase);
    }
  });
}

void StatesManager::StartPlaying(const std::function<void()>& callback) {
  // When the machine refuses, neither the callback nor OnStartPlaying runs and the pause flag
  // keeps its value.
  if (!ChangeGameState(GameState::Playing)) return;
  if (callback) callback();
  isGamePaused = false;
  OnStartPlaying.Invoke();
}

bool StatesManager::PauseGame(bool forcePause) {
  bool accepted = ChangeGameState(GameState::Paused);
  // With forcePause the flag is set even when the table refuses. In Home, PauseGame(true) sets
  // isGamePaused, leaves the state at Home and returns false.
  if (accepted || forcePause) isGamePaused = true;
  // Callers branch on the result: report only what the machine accepted.
  return accepted;
}

bool StatesManager::ChangeToActionPhase() {
  bool ok = ChangeGameState(GameState::ActionPhase);
  if (ok) OnChangeToActionPhase.Invoke();
  return ok;
}

bool StatesManager::ChangeToHome(bool resetGame, const std::function<void()>& onStart) {
  // Raised before the machine is asked, so its listeners also run when the change is refused;
  // OnHomeEntered follows only an accepted one.
  OnBeforeHome.Invoke(resetGame);
  bool ok = ChangeGameState(GameState::Home, false, onStart);
  if (ok) OnHomeEntered.Invoke(resetGame);
  return ok;
}

bool StatesManager::ChangeToMissed() {
  bool ok = ChangeGameState(GameState::Missed);
  if (ok) {
    isGamePaused = true;
    StartMissedStep();
  }
  return ok;
}

void StatesManager::StartMissedStep() {
  engine::Ref<StatesManager> self(this);
  AfterRealSecondsOnce(timeDelayFromMissedToContinueOrShowRevive, [self] {
    StatesManager* m = self.Get();
    // Drops the step if something else has moved the state on during the delay.
    if (!m || m->gameState != GameState::Missed) return;
    const Hooks& h = hooks.value();
    // Without the hook the run counts as having one life, which leads to Continue. Zero lives or
    // fewer lead to ShowRevive.
    int lives = h.runLives ? h.runLives() : 1;
    if (lives <= 0) {
      m->ChangeToShowRevive();
    } else {
      m->ChangeGameState(GameState::Continue);
    }
  });
}

bool StatesManager::ChangeToFailed() {
  bool ok = ChangeGameState(GameState::Failed);
  const Hooks& h = hooks.value();
  // A failed run switches the extra heart booster off, except in event gameplay. A hook that is
  // not set counts as no event.
  if (ok && !(h.eventGameplay && h.eventGameplay())) {
    SettingManager::SetBool(SettingManager::SettingName::BoosterExtraHeartActive, false);
  }
  return ok;
}

bool StatesManager::ChangeToShowRevive() {
  bool ok = ChangeGameState(GameState::ShowRevive);
  isGamePaused = true;
  return ok;
}

bool StatesManager::ChangeToRestart() {
  // Listeners hear this before the request is judged, so they must not take it as proof that a
  // restart follows.
  OnBeforeRestart.Invoke();
  return ChangeGameState(GameState::Restart);
}

bool StatesManager::ChangeToNextSongState() {
  return ChangeGameState(GameState::NextSong);
}
bool StatesManager::ChangeToSelectSongState() {
  return ChangeGameState(GameState::SelectSong);
}
bool StatesManager::ChangeToSettings() {
  return ChangeGameState(GameState::Settings);
}
bool StatesManager::ChangeToSelectSkin() {
  return ChangeGameState(GameState::SelectSkin);
}
bool StatesManager::ChangeToShop() {
  return ChangeGameState(GameState::Shop);
}
bool StatesManager::ChangeToTheme() {
  return ChangeGameState(GameState::Theme);
}
bool StatesManager::ChangeToBuilding() {
  return ChangeGameState(GameState::Building);
}
bool StatesManager::ChangeToDownload() {
  return ChangeGameState(GameState::Download);
}
bool StatesManager::ChangeToRevive() {
  return ChangeGameState(GameState::Revive);
}
bool StatesManager::ChangeToResume() {
  return ChangeGameState(GameState::Resume);
}
bool StatesManager::ChangeToRewardProgressEvent() {
  return ChangeGameState(GameState::RewardProgressEvent);
}
bool StatesManager::ChangeToNewSongs() {
  // Forced, so the new songs screen can open from Home while the lock set on entering Home still
  // holds.
  return ChangeGameState(GameState::NewSongs, true);
}

bool StatesManager::OnRewardProgressEventClicked() {
  bool ok = ChangeGameState(GameState::RewardProgressEvent);
  if (ok) OnRewardProgressEventOpened.Invoke();
  return ok;
}

void StatesManager::LoadSongSelectionScene() {
  // The result is ignored on purpose of order: the scene is loaded whether or not Home was
  // accepted.
  ChangeGameState(GameState::Home);
  engine::Engine::Current().scenes().LoadSceneAsync(songSelectionScene);
}

void StatesManager::LoadGameplayScene(const std::string&, const std::string&, bool) {
  engine::Engine::Current().scenes().LoadSceneAsync(gameplayScene);
}

void StatesManager::ReloadScene() {
  auto& scenes = engine::Engine::Current().scenes();
  std::string sceneName = scenes.activeSceneName();
  GameSystem::Log("Loading Scene: " + sceneName, LogLevel::Error);
  scenes.LoadSceneAsync(sceneName);
}

bool StatesManager::IsInPreparationPhases() const {
  return std::find(preparedToPlayStates.begin(), preparedToPlayStates.end(), gameState) != preparedToPlayStates.end();
}

void StatesManager::ChangeGameStateAfterLoadNewScene(const std::string& scene) {
  engine::Log::Info("ChangeGameStateAfterLoadNewScene:" + scene);
  if (scene != "Main") return;
  engine::Ref<StatesManager> self(this);
  // The shared id means a second Main load within half a second restarts the wait, giving one
  // return to Home instead of two.
  AfterRealSeconds(0.5f, kLoadedTimerId, [self] {
    if (StatesManager* m = self.Get()) m->ChangeToHomeOnLoaded();
  });
}

void StatesManager::ChangeToHomeOnLoaded() {
  if (ChangeToHome(false)) return;
  // A fresh main scene always starts at home: after a reload mid-run the map refuses the change
  // (from Playing, say), which would leave the game playing a run that no longer exists.
  GameSystem::Log("Entering Home after the scene load from " + ToText(gameState), LogLevel::Warning);
  // This path repeats the bookkeeping of ChangeGameState by hand, without the table, and in the
  // same order: old-state event, state, history, lock, home step, then the general event. A step
  // added there is needed here too.
  stateLocked = false;
  GameState old = gameState;
  OnGameStateChangedHandleExtraHeart.Invoke(GameState::Home, old);
  lastState = old;
  gameState = GameState::Home;
  history->push_back(GameState::Home);
  isGamePaused = false;
  stateLocked = true;
  StartHomeStep();
  OnGameStateChanged.Invoke(GameState::Home);
}

void StatesManager::OnApplicationFocus(bool focused) {
  if (instance.Get() != this) return;
  if (!focused) {
    const Hooks& h = hooks.value();
    // Only a running game is frozen, and not once the last coin has been collected. The state
    // stays Playing while unfocused; the flag remembers that the return needs the resume path.
    if (gameState == GameState::Playing && !(h.lastCoinCollected && h.lastCoinCollected())) {
      pausedByAppSuspended = true;
      engine::Time::SetTimeScale(0);
      OnApplicationLoseFocusDuringPlaying.Invoke();
    }
    return;
  }
  if (pausedByAppSuspended) {
    ResumeAfterSuspended();
  } else {
    OnApplicationResumeFocusAfterNotSuspended.Invoke();
  }
}

void StatesManager::ResumeAfterSuspended() {
  // Cleared at once rather than in the delayed call, so another focus event within the wait does
  // not schedule a second resume.
  pausedByAppSuspended = false;
  engine::Ref<StatesManager> self(this);
  // The time scale is zero here, so the delay has to run on real time; a scaled call would never
  // fire.
  AfterRealSecondsOnce(0.1f, [self] {
    StatesManager* m = self.Get();
    if (!m) return;
    const Hooks& h = hooks.value();
    const auto [kept, audio] = h.songTimes ? h.songTimes() : std::pair<double, double>(0.0, 0.0);
    GameSystem::Log(engine::Format("Pause Game On Resume On Suspended, Song Time During Playing = {0}, "
                                   "audio source time = {1}",
                                   kept, audio),
                    LogLevel::Debug);
    engine::Time::SetTimeScale(1);
    // Coming back leaves the player in Paused instead of dropping them straight into play. If the
    // state has left Playing meanwhile and refuses Paused, the pause flag stays untouched.
    m->PauseGame(false);
    OnApplicationResumeFocusAfterSuspended.Invoke();
    if (DeepLinkManager::PendingNavigation == DeeplinkScreen::Room) {
      // By now the state is normally Paused, which accepts Building. The pending screen is cleared
      // in the completion callback, so a refused change leaves it pending.
      AfterRealSecondsOnce(0.1f,
                           [] { GotoBuilding([] { DeepLinkManager::PendingNavigation = DeeplinkScreen::None; }); });
    }
  });
}

void StatesManager::NavigateToScreen(DeeplinkScreen screen) {
  switch (screen) {
    case DeeplinkScreen::Room: GotoBuilding(); break;
    case DeeplinkScreen::Song_list: ShowSongList(); break;
    case DeeplinkScreen::Shop_Cat: ShowShop(); break;
    default: break;
  }
}

void StatesManager::ShowSongList() {
  if (const Hooks& h = hooks.value(); h.openSongs) h.openSongs();
}

void StatesManager::ShowShop() {
  if (const Hooks& h = hooks.value(); h.openShop) h.openShop();
}

void StatesManager::GotoBuilding(std::function<void()> onComplete) {
  StatesManager* m = instance.Get();
  // The state must accept Building before any loading starts. On refusal, or with no instance,
  // onComplete is dropped without being called.
  if (!m || !m->ChangeGameState(GameState::Building)) return;
  if (const Hooks& h = hooks.value(); h.loadBuilding) h.loadBuilding(std::move(onComplete));
}
