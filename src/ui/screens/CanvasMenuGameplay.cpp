/*
 * Shows and hides the menu, the HUD and the other screens as the game state changes, and turns
 * buttons, keys and deep links into requests for a new state. An input handler usually asks the
 * state machine, whose change event comes back to OnGameStateChanged, where the matching screen
 * opens. Some screens are therefore asked for twice, and their openers let the second request pass
 * without effect. The pending navigation target and the event flags are static, so they can be set
 * before a hub exists. The hooks handed out in Awake are taken back in OnDestroy.
 */
#include "ui/screens/CanvasMenuGameplay.h"

#include "engine/services/FilePickerService.h"

#include <algorithm>

#include "economy/ScoresManager.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/SkinSelectScreen.h"
#include "economy/screens/ThemeScreen.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "events/LiveOpsEvent.h"
#include "run/BonusCoinRewardManager.h"
#include "run/GameplaySceneManager.h"
#include "run/screens/GameplayUI.h"
#include "run/screens/GuideUI.h"
#include "run/screens/NextSongScreen.h"
#include "run/screens/PauseScreen.h"
#include "run/screens/ResultScreen.h"
#include "run/screens/ReviveScreen.h"
#include "run/screens/TutorialManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "shell/screens/ForceUpdateController.h"
#include "songs/SongManager.h"
#include "track/EatableGenerator2.h"
#include "track/SongPlayer.h"
#include "ui/PopupManager.h"
#include "ui/TutorialUI.h"
#include "ui/base/CanvasUtil.h"
#include "ui/screens/MainMenuUI.h"
#include "ui/screens/SettingsScreen.h"

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

std::string ToText(NavigationToScreen screen) {
  switch (screen) {
    case NavigationToScreen::None: return "None";
    case NavigationToScreen::SongScreen: return "SongScreen";
    case NavigationToScreen::SettingScreen: return "SettingScreen";
    case NavigationToScreen::ShopScreen: return "ShopScreen";
    case NavigationToScreen::BuildingScreen: return "BuildingScreen";
    case NavigationToScreen::EventScreen: return "EventScreen";
  }
  // A value outside the listed targets falls past the switch and reads as its number.
  return std::to_string(static_cast<int>(screen));
}

namespace {

StatesManager* Machine() {
  return StatesManager::instance.Get();
}

// The state handlers take the machine's lastState as the state being left; None stands in when
// there is no machine.
GameState PreviousState() {
  StatesManager* m = Machine();
  return m ? m->lastState : GameState::None;
}

}  // namespace

void CanvasMenuGameplay::RecordShown(const std::string& screen) {
  shownScreens->push_back({screen, engine::Time::realtimeSinceStartup()});
}

void CanvasMenuGameplay::Awake() {
  // A second hub destroys its own object and returns before it can replace the first one's
  // instance and hooks.
  if (instance && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<CanvasMenuGameplay>(this);
  // The hub starts invisible; Start fades it in to 1.
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.0f;
  for (MainMenuUI* menu : {mainMenuUI.Get(), newMenuUI.Get()}) {
    if (!menu) continue;
    menu->SetCanvasMenu(this);
    menu->SetDisappear();
  }
  SetSongTimeActive(false);
  if (GameplayUI* hud = GameUI()) hud->SetDisappear();
  // Read before ApplyHomeLayout, which chooses the active menu by this value.
  NewHomeLayout = SettingManager::GetBool(Setting::NewHomeScreenLayout);
  ApplyHomeLayout();
  // The run's screens sit beside the hub and reach it through these while it lives.
  TutorialManager::showGameplayUI = [this] { ShowGameplayUI(); };
  ResultScreen::Hooks& result = ResultScreen::hooks;
  // These hooks capture no hub; they work on static state alone.
  result.newHomeLayout = [] { return NewHomeLayout.value(); };
  result.eventGameplay = [] { return IsEnableEventGamePlay(); };
  result.navigateToSongList = [](bool open) {
    if (open) {
      SetNavigateToScreen(NavigationToScreen::SongScreen);
    } else if (navigationToScreen == NavigationToScreen::SongScreen) {
      // Closing clears the target only if it is still the song list, so a different target set in
      // the meantime survives.
      ResetNavigateToScreen();
    }
  };
}

void CanvasMenuGameplay::ApplyHomeLayout() {
  MainMenuUI* older = mainMenuUI.Get();
  MainMenuUI* newer = newMenuUI.Get();
  // One object can serve both layouts; it then stays on.
  if (older && newer && older != newer) {
    older->gameObject()->SetActive(!NewHomeLayout);
    newer->gameObject()->SetActive(NewHomeLayout);
  }
  if (older) {
    older->UpdateSong();
    if (GuideUI* guide = older->GetGuideUI()) guide->InitGuideMessage();
  }
}

void CanvasMenuGameplay::OnEnable() {
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  SongPlayer::OnRewindFinish.Add([this] { OnRewindFinish(); }, this);
  DeepLinkManager::onDeepLinkNavigate.Add([this](DeeplinkScreen s) { OnDeepLinkNavigate(s); }, this);
  AudioDeviceManager::OnAudioDeviceChanged.Add([this] { outputChanged_ = true; }, this);
  BackPressHandler::AddListener(this);
}

void CanvasMenuGameplay::OnDisable() {
  // Handlers are removed by owner, which is why OnEnable keeps no handles.
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  SongPlayer::OnRewindFinish.RemoveOwner(this);
  DeepLinkManager::onDeepLinkNavigate.RemoveOwner(this);
  AudioDeviceManager::OnAudioDeviceChanged.RemoveOwner(this);
  BackPressHandler::RemoveListener(this);
}

void CanvasMenuGameplay::OnDestroy() {
  engine::Tweens::Kill(kFailedTimerId);
  // A duplicate hub destroyed from Awake stops here; going on would wipe the instance and hooks of
  // the hub that stays.
  if (instance.Get() != this) return;
  instance.Reset();
  // This callback holds a bare this, so it must not outlive the hub.
  TutorialManager::showGameplayUI = nullptr;
  ResultScreen::hooks = ResultScreen::Hooks{};
}

void CanvasMenuGameplay::Start() {
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    engine::Tweens::To<float>(
        group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, kFadeInSeconds)
        .SetUpdate(true);
  }
  AdsManager::ResetLastFsImpressionFromScreen();
  AnalyticsManager::SetAdLocation(AdsLocation::home_screen);
  // The delayed call can come after the hub is gone, so it holds a reference it can test instead
  // of this.
  engine::Ref<CanvasMenuGameplay> self(this);
  engine::Tweens::DelayedCall(
      kSettingsRoutineDelay,
      [self] {
        CanvasMenuGameplay* hub = self.Get();
        if (!hub) return;
        const bool admin = SettingManager::GetBool(Setting::AdminMode);
        if (engine::GameObject* overlay = hub->stats.Get()) {
          // The overlay needs both settings: with AdminMode off it stays hidden even if
          // ShowPerformanceStats is on.
          overlay->SetActive(admin && SettingManager::GetBool(Setting::ShowPerformanceStats));
        }
        // The song list keeps itself off until shown, and may already be shown by a deep link.
        for (engine::GameObject* screen : {hub->shopScreen.Get(), hub->themeScreen.Get()}) {
          if (screen) screen->SetActive(false);
        }
        hub->SetSongTimeActive(SettingManager::GetBool(Setting::ShowSongTime));
      },
      true);
  // Covers an event set up before this hub started; without an active event the call returns at
  // once.
  CreateEventScreens();
}

void CanvasMenuGameplay::ShowPauseScreen() {
  if (PauseScreen* pause = Pause()) {
    pause->Show();
    RecordShown("PauseScreen");
  } else {
    LogMissingScreen("pause screen");
  }
  // The HUD goes away even when there is no pause screen to take its place.
  if (GameplayUI* hud = GameUI()) hud->Hide();
}

// Settles a tutorial pause that OnGameStateChanged left pending. If the audio device changed in
// the same frame, the pause screen is shown; otherwise the game resumes. The device flag is copied
// and cleared on every call, pending pause or not, so a change from an earlier frame can't turn a
// later pause into a lasting one.
void CanvasMenuGameplay::LateUpdate() {
  const bool outputLost = outputChanged_;
  outputChanged_ = false;
  if (!tutorialPausePending_) return;
  tutorialPausePending_ = false;
  StatesManager* m = Machine();
  // The state may have moved on since the pause was noted, and then there is nothing to settle.
  if (!m || m->gameState != GameState::Paused) return;
  if (outputLost) {
    ShowPauseScreen();
  } else {
    m->ChangeToResume();
  }
}

void CanvasMenuGameplay::Update() {
  // The keyboard's pause key, beside the on-screen button and the back key.
  if (engine::Input::GetKeyDown(engine::KeyCode::P) || engine::Input::GetKeyDown(engine::KeyCode::Pause)) {
    OnPauseClick();
  }
}

ResultScreen* CanvasMenuGameplay::Result() const {
  // A hub made without scene data (a bare test scene) uses the scene's result screen.
  return resultScreen ? resultScreen.Get() : ResultScreen::instance.Get();
}

GameplayUI* CanvasMenuGameplay::GameUI() const {
  // Event gameplay can be on before the event's HUD is built; until then the normal HUD is used.
  if (_enableEventGameplay && eventGameplayUI) return eventGameplayUI.Get();
  return gameplayUI.Get();
}

float CanvasMenuGameplay::GetCanvasScaleFactor() const {
  // The factor is static, but it counts only when this object carries the component; otherwise the
  // scale is 1.
  const CanvasUtil* util = GetComponent<CanvasUtil>();
  return util ? CanvasUtil::scaleFactor.value() : 1.0f;
}

void CanvasMenuGameplay::SetSongTimeActive(bool active) {
  if (engine::GameObject* monitor = songTime.Get()) monitor->SetActive(active);
}

void CanvasMenuGameplay::LogMissingScreen(const std::string& screen) const {
  GameSystem::Log("CanvasMenuGameplay: the " + screen + " is not in this version", _debugLevel);
}

// Works in three steps: leftovers of the state being left are cleared, the switch sets up the
// screens of the new state, and a result still on screen is hidden last. The HUD, the menu and the
// screens may each be null, so they are tested before use.
void CanvasMenuGameplay::OnGameStateChanged(GameState state) {
  AdsManager::BannerAdsOnGamestate(state);
  GameplayUI* hud = GameUI();
  MainMenuUI* menu = mainMenuUI.Get();
  const GameState previous = PreviousState();
  // A failed result still waiting belongs to the run that just ended.
  if (state != GameState::Failed) engine::Tweens::Kill(kFailedTimerId);
  // Leaving the shop lets OpenShop work again on the next visit. While the state stays Shop the
  // flag stands, and repeated requests are ignored.
  if (state != GameState::Shop) shopOpenRequested_ = false;
  switch (state) {
    case GameState::Home: OnHomeState(previous); break;
    case GameState::ActionPhase: OnActionPhaseState(previous); break;
    case GameState::Playing:
      OnPlayingState(previous);
      SetSongTimeActive(SettingManager::GetBool(Setting::ShowSongTime));
      break;
    case GameState::Complete:
      if (hud) hud->Hide();
      if (menu) menu->OnLevelCompleted();
      if (ResultScreen* result = Result()) {
        result->ShowCompleted();
        RecordShown("ResultScreen.Completed");
      }
      break;
    case GameState::Paused:
      // The tutorial song goes on at once, decided at the end of the frame: a pause the lost audio
      // output forced (its event may come after this one) waits for the player instead.
      if (TutorialManager::IsPlayingTutorial()) {
        tutorialPausePending_ = true;
        break;
      }
      ShowPauseScreen();
      break;
    case GameState::ShowRevive:
      if (ReviveScreen* revive = Revive()) {
        revive->Show();
        RecordShown("ReviveScreen");
      } else {
        LogMissingScreen("revive screen");
      }
      if (hud) hud->OnShowRevive();
      break;
    case GameState::Failed: {
      engine::Ref<CanvasMenuGameplay> self(this);
      // The kill at the top leaves out Failed, so a repeated Failed state drops its own earlier
      // timer here and the result is shown once.
      engine::Tweens::Kill(kFailedTimerId);
      engine::Tweens::DelayedCall(
          kFailedResultDelay,
          [self] {
            if (CanvasMenuGameplay* hub = self.Get()) hub->ShowFailedResult();
          },
          true)
          .SetId(kFailedTimerId);
      break;
    }
    case GameState::NextSong:
      if (hud) hud->Hide();
      if (menu) menu->OnNextSong();
      if (NextSongScreen* next = nextSongScreen.Get()) {
        next->Show();
        RecordShown("NextSongScreen");
      } else {
        LogMissingScreen("next-song screen");
      }
      break;
    case GameState::SelectSong: OpenSongs(); break;
    case GameState::Settings: OpenSetting(); break;
    case GameState::Restart:
      // The same condition as in OnActionPhaseState: SongAp is called only when the state before
      // was Home or Failed.
      if (previous == GameState::Home || previous == GameState::Failed) AnalyticsManager::SongAp();
      if (menu) menu->OnRestart();
      if (hud) hud->Hide();
      SetSongTimeActive(false);
      break;
    case GameState::Shop:
      // However the shop was reached (a button, a deep link), the menu gives it the screen.
      if (menu) menu->Hide(true);
      OpenShop();
      break;
    case GameState::SelectSkin:
      if (menu) menu->Hide(true);
      if (SkinSelectScreen* skins = skinSelectScreen.Get()) {
        skins->Show();
        RecordShown("SkinSelectScreen");
      } else {
        LogMissingScreen("skin selection");
      }
      break;
    default: break;
  }
  // The result of the last run leaves once the next one is on its way or the menu is back.
  ResultScreen* result = Result();
  // Other states, such as Shop or Settings, leave the result up.
  if (result && result->isShown() &&
      (state == GameState::Home || state == GameState::Restart || state == GameState::NextSong ||
       state == GameState::Playing)) {
    result->Hide();
  }
}

void CanvasMenuGameplay::ShowFailedResult() {
  StatesManager* m = Machine();
  // This runs after a delay, so the state is tested again: a run that has moved on must not get a
  // failed result.
  if (!m || m->gameState != GameState::Failed) return;
  if (GameplayUI* hud = GameUI()) hud->Hide();
  if (MainMenuUI* menu = mainMenuUI.Get()) menu->OnFailed();
  if (ResultScreen* result = Result()) {
    result->ShowFailed();
    RecordShown("ResultScreen.Failed");
  }
}

// Shows the menu only if no tutorial is playing, skipShowingMenu is off and no navigation target
// is pending. In the other cases the menu is hidden, which leaves the way free for the pending
// target to be handled in the action phase. The song time is turned off on both paths.
void CanvasMenuGameplay::OnHomeState(GameState previous) {
  // A layout changed in the settings takes effect on the way back, without reloading the scene.
  if (previous == GameState::Settings) {
    const bool layout = SettingManager::GetBool(Setting::NewHomeScreenLayout);
    if (layout != NewHomeLayout) {
      NewHomeLayout = layout;
      ApplyHomeLayout();
    }
  }
  if (GameplayUI* hud = GameUI()) hud->Hide();
  MainMenuUI* menu = mainMenuUI.Get();
  if (!TutorialManager::IsPlayingTutorial() && !skipShowingMenu && navigationToScreen == NavigationToScreen::None) {
    const std::shared_ptr<LiveOpsEvent>& event = liveOpsEvent.value();
    // The banner needs an active event whose info popup has already been shown.
    if (menu && isEventActive && event && event->IsShowedInfoPopup()) menu->ShowEventBanner(true);
    if (menu) menu->Show();
    SetSongTimeActive(false);
    return;
  }
  if (previous == GameState::Building) OnShowMenu.Invoke();
  if (menu) menu->Hide(true);
  SetSongTimeActive(false);
}

// Handles a pending navigation target before the usual start of the phase. The settings, shop and
// building targets end the method and stay pending. The event target runs its stored action, if
// there is one, and is then cleared. Only with no target are the song info, the guide and, where
// it applies, the HUD shown.
void CanvasMenuGameplay::OnActionPhaseState(GameState previous) {
  if (previous == GameState::Home || previous == GameState::Failed) AnalyticsManager::SongAp();
  switch (navigationToScreen.value()) {
    case NavigationToScreen::SettingScreen:
    case NavigationToScreen::ShopScreen:
    case NavigationToScreen::BuildingScreen: return;
    case NavigationToScreen::EventScreen: {
      auto& actions = navigationToScreenActions.value();
      auto it = actions.find(NavigationToScreen::EventScreen);
      if (it != actions.end() && it->second) it->second();
      ResetNavigateToScreen();
      return;
    }
    case NavigationToScreen::SongScreen: {
      StatesManager* m = Machine();
      // The target is cleared only if the machine accepts the change, so a refused request stays
      // pending for the next action phase.
      if (m && m->ChangeToSelectSongState()) ResetNavigateToScreen();
      return;
    }
    case NavigationToScreen::None: break;
  }
  if (MainMenuUI* menu = mainMenuUI.Get()) {
    menu->ShowSongInfo();
    if (GuideUI* guide = menu->GetGuideUI()) guide->GuideShow();
  }
  // Coming from Home, the HUD waits until play begins, when OnPlayingState shows it.
  if (!TutorialManager::IsPlayingTutorial() && previous != GameState::Home) ShowGameplayUI();
}

void CanvasMenuGameplay::OnPlayingState(GameState previous) {
  // Takes the song's star record as it stands on entering play; with no current song the earlier
  // value stays.
  if (SongRef song = SongManager::GetCurrentSong()) highestStarRecorded = ScoresManager::GetStarHighScore(song->id);
  // Cleared here so that a request to skip the menu does not outlast the start of play.
  skipShowingMenu = false;
  // Coming from Missed, the HUD is left as it is and no further showing is recorded.
  if (previous != GameState::Missed) {
    if (GameplayUI* hud = GameUI()) {
      if (TutorialManager::IsPlayingTutorial()) {
        hud->OnShowGamePlayUITutorial();
      } else {
        hud->Show();
        RecordShown("GameplayUI");
      }
    }
  }
  if (MainMenuUI* menu = mainMenuUI.Get()) menu->Hide(true);
}

// Brings back what the current state needs once a rewind has ended. ShowRevive gets its screen
// again; Continue and Resume get the guide and the HUD; Revive has its own HUD call. During the
// tutorial the guide can return, but the HUD is left alone.
void CanvasMenuGameplay::OnRewindFinish() {
  StatesManager* m = Machine();
  if (!m) return;
  MainMenuUI* menu = mainMenuUI.Get();
  GuideUI* guide = menu ? menu->GetGuideUI() : nullptr;
  const bool tutorial = TutorialManager::IsPlayingTutorial();
  switch (m->gameState) {
    case GameState::ShowRevive:
      if (ReviveScreen* revive = Revive()) revive->Show();
      break;
    case GameState::Continue:
      // Only Continue holds the guide back for this tutorial variant; Resume and Revive show it
      // regardless.
      if (guide && !GameplaySceneManager::IsTutorialVariant1()) guide->GuideShow();
      if (!tutorial) ShowGameplayUI();
      break;
    case GameState::Resume:
      if (guide) guide->GuideShow();
      if (!tutorial) ShowGameplayUI();
      break;
    case GameState::Revive:
      if (guide) guide->GuideShow();
      if (!tutorial) {
        if (GameplayUI* hud = GameUI()) hud->OnReviveShowUIAfterRewind();
      }
      break;
    default: break;
  }
}

void CanvasMenuGameplay::OnDeepLinkNavigate(DeeplinkScreen screen) {
  StatesManager* m = Machine();
  // Links are followed only from Home and the action phase; in any other state this handler drops
  // them and does not keep them for later.
  if (!m || (m->gameState != GameState::Home && m->gameState != GameState::ActionPhase)) return;
  MainMenuUI* menu = mainMenuUI.Get();
  switch (screen) {
    case DeeplinkScreen::Room:
      if (menu) {
        menu->OnBuildingClick();
      } else {
        // The building can be reached without a menu, whereas the song list link below does
        // nothing without one.
        StatesManager::GotoBuilding();
      }
      break;
    case DeeplinkScreen::Song_list:
      if (menu) menu->OnSongsClick();
      break;
    case DeeplinkScreen::Shop_Cat: OnShopClick(); break;
    default: break;
  }
}

// In an action phase entered straight from Home, and with no tutorial overlay active, the back key
// asks before quitting. During play outside the tutorial it acts as the pause button. While the
// update prompt reports a check, neither happens.
bool CanvasMenuGameplay::OnBackPress() {
  ForceUpdateController* prompt = ForceUpdateController::instance.Get();
  if (prompt && prompt->isCheckUpdate()) return false;
  StatesManager* m = Machine();
  if (!m) return false;
  if (m->gameState == GameState::ActionPhase && m->lastState == GameState::Home && !TutorialUI::IsActive()) {
    PopupManager::ShowConfirmWithTranslation("confirm_title", "confirm_question",
                                             [] { engine::Engine::Current().Quit(); });
  } else if (m->gameState == GameState::Playing && !SongManager::isTutorial) {
    OnPauseClick();
  }
  return false;
}

// Shared by the P and Pause keys, the back key and the event HUD's button, so the conditions for
// pausing are kept here in one place. A request is dropped while the song is waiting for its end,
// during a rewind or an endless-mode break, and in states missing from pauseSupportedStates.
void CanvasMenuGameplay::OnPauseClick() {
  GameSystem::Log("OnPauseClicked", LogLevel::Warning);
  if (SongPlayer::isWatingForSongEnd) {
    GameSystem::Log("is waiting for song end, cancel pause", LogLevel::Error);
    return;
  }
  SongPlayer* player = SongPlayer::instance.Get();
  if (SongPlayer::IsDuringRewind() || (player && player->IsDuringEndlessModeBreak())) return;
  StatesManager* m = Machine();
  if (!m) return;
  if (std::find(pauseSupportedStates.begin(), pauseSupportedStates.end(), m->gameState) == pauseSupportedStates.end())
    return;
  // No screen is shown here; the change to Paused brings it up through OnGameStateChanged.
  m->PauseGame(false);
}

void CanvasMenuGameplay::OpenShop() {
  HideBonusExtraHearts();
  // The Shop state opens the shop and the menu's buttons open it again after asking for the
  // state: one opening per visit.
  if (shopOpenRequested_) return;
  ShopScreen* shop = ShopScreen::instance.Get();
  if (!shop) {
    LogMissingScreen("shop");
    return;
  }
  // Set only after a shop was found, so a failed attempt can be repeated, and before the shop is
  // shown, so a request made meanwhile ends at the test above.
  shopOpenRequested_ = true;
  ++shopOpened;
  // The callback may run after the menu is gone, so it holds a reference it can test.
  engine::Ref<MainMenuUI> menu(mainMenuUI.Get());
  shop->ShowAdsShopScreen([menu] {
    if (MainMenuUI* m = menu.Get()) m->FinishIntroduceSkins();
  });
  RecordShown("ShopScreen");
}

void CanvasMenuGameplay::OpenSongs() {
  // Counts requests, including those that find no song list; shopOpened counts only real openings.
  ++songsOpened;
  HideBonusExtraHearts();
  const SongListHooks& songs = songListHooks;
  // An unset hook and one that returns false are treated alike: no list came up, so no showing is
  // recorded.
  if (!songs.show || !songs.show(nullptr)) {
    LogMissingScreen("song list");
    return;
  }
  RecordShown("SongScreen");
}

void CanvasMenuGameplay::OpenSetting() {
  HideBonusExtraHearts();
  SettingsScreen* settings = SettingsScreen::instance.Get();
  if (!settings) {
    LogMissingScreen("settings screen");
    return;
  }
  // The state change and the menu's button both ask; the screen shows once.
  if (!settings->ShowAdsSettingScreen()) return;
  RecordShown("SettingsScreen");
}

void CanvasMenuGameplay::OpenTheme() {
  HideBonusExtraHearts();
  ThemeScreen* theme = ThemeScreen::instance.Get();
  if (!theme) {
    LogMissingScreen("theme screen");
    return;
  }
  theme->Show(nullptr);
  RecordShown("ThemeScreen");
}

void CanvasMenuGameplay::OnShowShop(const std::function<void()>&) {
  StatesManager* m = Machine();
  // If the change is refused, the menu and guide stay as they are. If it is accepted, the Shop
  // state may already have opened the shop, and OpenShop below then only hides the extra hearts.
  if (!m || !m->ChangeToShop()) return;
  MainMenuUI* menu = mainMenuUI.Get();
  if (GuideUI* guide = menu ? menu->GetGuideUI() : nullptr) guide->GuideHide();
  OpenShop();
  if (menu) menu->Hide(true);
}

void CanvasMenuGameplay::OnShopClick() {
  AnalyticsManager::LogButtonClick(ButtonID::Shop);
  // The Shop state opens the shop; without one it would be a state with no way out.
  if (!shopScreen) {
    if (MainMenuUI* menu = mainMenuUI.Get()) {
      menu->OnShopClick();
    } else {
      LogMissingScreen("shop");
    }
    return;
  }
  if (StatesManager* m = Machine()) m->ChangeToShop();
}

void CanvasMenuGameplay::HideThemeScreen() {
  if (ThemeScreen* theme = ThemeScreen::instance.Get()) {
    theme->GoHome();
    return;
  }
  LogMissingScreen("theme screen");
}

void CanvasMenuGameplay::HideShopScreen() {
  if (ShopScreen* shop = ShopScreen::instance.Get()) {
    shop->HideUI();
    return;
  }
  LogMissingScreen("shop");
}

void CanvasMenuGameplay::HideSongScreen(const std::function<void()>& onCloseCallback, bool isChangeGameState) {
  const SongListHooks& songs = songListHooks;
  // The callback goes to the list along with the request to hide. If no list takes it, it is
  // called at the end here, so the caller's next step still happens.
  if (songs.hide && songs.hide(onCloseCallback, isChangeGameState)) return;
  LogMissingScreen("song list");
  if (onCloseCallback) onCloseCallback();
}

// Tries three ways in turn: the device's picker if the setting asks for it, then the in-game
// browser, and last a notice that the feature is not available.
void CanvasMenuGameplay::ShowFileBrowser() {
  if (SettingManager::GetBool(SettingManager::SettingName::NativeFileBrowser)) {
    // The device's picker: a chart and its audio, both imported as one local song.
    engine::FilePickerService::PickFiles({"audio/midi", "audio/mpeg"}, [](std::vector<std::string> paths) {
      // An empty list means there is nothing to import, so the song manager is not called.
      if (paths.empty()) return;
      SongManager::ImportSong(paths);
    });
    return;
  }
  // The in-game browser shows itself when its object is activated.
  if (engine::GameObject* browser = fileBrowser.Get()) {
    browser->SetActive(true);
    RecordShown("FileBrowser");
    return;
  }
  LogMissingScreen("file browser");
  PopupManager::ShowNoticeWithTranslation(MainMenuUI::kNotInVersionTitleKey, MainMenuUI::kNotInVersionKey);
}

void CanvasMenuGameplay::ShowGameplayUI() {
  if (GameplayUI* hud = GameUI()) {
    // Read before Show, so that a HUD already up is not recorded a second time. Show itself is
    // called either way.
    const bool wasUp = hud->appeared;
    hud->Show();
    if (!wasUp) RecordShown("GameplayUI");
  }
}

void CanvasMenuGameplay::HideBonusExtraHearts() {
  if (!SettingManager::GetBool(Setting::BoosterExtraHeartActive)) return;
  if (GameplayUI* hud = GameUI()) hud->HideExtraHeart();
}

void CanvasMenuGameplay::OnSaveClick() {
  GameSystem::Log("Save button clicked in Setting", _debugLevel);
  // Saved before the reload, because Awake and Start read settings such as the home layout again.
  SettingManager::SaveAll();
  if (StatesManager* m = Machine()) m->ReloadScene();
}

void CanvasMenuGameplay::InvokeShowMenu() {
  OnShowMenu.Invoke();
}

void CanvasMenuGameplay::HideMenu() {
  OnHideMenu.Invoke();
}

void CanvasMenuGameplay::SetNavigateToScreen(NavigationToScreen screen) {
  navigationToScreen = screen;
}

void CanvasMenuGameplay::SetNavigateToScreen(NavigationToScreen screen, std::function<void()> action) {
  navigationToScreen = screen;
  // A new action replaces the one stored for the same target. ResetNavigateToScreen clears the
  // target but keeps the action; OnActionPhaseState runs the one stored under EventScreen.
  navigationToScreenActions.value()[screen] = std::move(action);
}

void CanvasMenuGameplay::ResetNavigateToScreen() {
  navigationToScreen = NavigationToScreen::None;
}

void CanvasMenuGameplay::SetUpLiveOpsEvent(std::shared_ptr<LiveOpsEvent> event) {
  if (!event) {
    GameSystem::Log("SetUpLiveOpsEvent without an event", LogLevel::Error);
    return;
  }
  // The cover is read before the pointer is moved into liveOpsEvent, since event is empty
  // afterwards.
  MainMenuUI::SetEventSongCover(event->config.songCover);
  liveOpsEvent = std::move(event);
  isEventActive = true;
  MainMenuUI::IsEventActive = true;
}

void CanvasMenuGameplay::SetEventExpired() {
  // Only the flags are cleared and the event object stays, so code that uses it must test the flag
  // too, as OnHomeState and CreateEventScreens do.
  isEventActive = false;
  MainMenuUI::IsEventActive = false;
  CanvasMenuGameplay* hub = instance.Get();
  if (MainMenuUI* menu = hub ? hub->mainMenuUI.Get() : nullptr) menu->ShowEventBanner(false);
}

// Builds the event's own pause, revive and result screens and its HUD from the templates in its
// config. Slots already filled are skipped, so Start and SetEnableEventGameplay can both call this
// without making duplicates.
void CanvasMenuGameplay::CreateEventScreens() {
  const std::shared_ptr<LiveOpsEvent>& event = liveOpsEvent.value();
  if (!isEventActive || !event) return;
  const LiveOpsEvent::Config& config = event->config;
  const auto make = [this](engine::Ref<engine::GameObject>& slot, const engine::Prefabs::Builder& builder) {
    if (slot || !builder) return;
    if (engine::GameObject* made = builder(gameObject())) {
      // Made inactive, so a new screen stays off until something shows it.
      made->SetActive(false);
      slot = engine::Ref<engine::GameObject>(made);
    }
  };
  make(pauseScreenEvent, config.pauseScreen);
  make(reviveScreenEvent, config.reviveScreen);
  make(resultScreenEvent, config.resultScreen);
  // The HUD is built apart from the others: it must hold a GameplayUI, and it needs a name, the
  // normal HUD's position and a pause callback.
  if (eventGameplayUI || !config.gameplayUI) return;
  engine::GameObject* made = config.gameplayUI(gameObject());
  GameplayUI* hud = made ? made->GetComponent<GameplayUI>() : nullptr;
  if (!hud) {
    GameSystem::Log("CreateEventScreens: the event's HUD template holds no HUD", LogLevel::Error);
    return;
  }
  made->SetName(kEventGameplayUIName);
  if (GameplayUI* normal = gameplayUI.Get()) made->transform().SetPosition(normal->transform().position());
  hud->SetDisappear();
  engine::Ref<CanvasMenuGameplay> self(this);
  hud->OnPauseClick = [self] {
    if (CanvasMenuGameplay* hub = self.Get()) hub->OnPauseClick();
  };
  // Stored last, so GameUI hands out the event HUD only when it is fully set up.
  eventGameplayUI = engine::Ref<GameplayUI>(hud);
}

void CanvasMenuGameplay::SwitchGameplayUI(bool isEnabled) {
  // Compares with the old flag, so SetEnableEventGameplay has to call this before storing the new
  // value. Stored first, the two would match and the normal HUD would never be switched.
  if (isEnabled == _enableEventGameplay) return;
  if (GameplayUI* normal = gameplayUI.Get()) normal->gameObject()->SetActive(!isEnabled);
}

void CanvasMenuGameplay::SetEnableEventGameplay(bool isEnabled) {
  if (CanvasMenuGameplay* hub = instance.Get()) {
    hub->SwitchGameplayUI(isEnabled);
    // The event may have been set up after Start, in which case its screens are built now.
    if (!hub->eventGameplayUI) hub->CreateEventScreens();
    if (MainMenuUI* menu = hub->mainMenuUI.Get()) menu->SetEventGameplay(isEnabled);
  }
  // Done with or without a hub, so the mode can be chosen before one exists. The four classes
  // below keep their own copy of the flag, and all copies must change together.
  _enableEventGameplay = isEnabled;
  GameplaySceneManager::EnableEventGameplay = isEnabled;
  CatEatBonusCoin::EnableEventGameplay = isEnabled;
  BonusCoinRewardManager::EnableEventGameplay = isEnabled;
  EatableGenerator2::EnableEventGameplay = isEnabled;
}
