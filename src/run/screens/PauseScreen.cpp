/*
 * Pauses a run and leads out of the pause again. PauseBtn checks that there is something to pause,
 * asks StatesManager for it and opens its window; PauseScreen is the dialog, which turns a tap,
 * the back key or a deep link into a resume or a trip home. Both treat the state machine as the
 * authority: windows open or close after it has accepted a change. PauseScreen also has to keep
 * its place in the back-key stack in step with being shown.
 */
#include "run/screens/PauseScreen.h"

#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIWindow.h"
#include "run/screens/DialogKit.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/PopupWidgets.h"
#include "ui/layout/FlexibleSizeUI.h"
#include "ui/layout/UISizeEqualizer.h"

using GameState = StatesManager::GameState;

void PauseScreen::OnEnable() {
  engine::Ref<PauseScreen> self(this);
  // A handle of 0 means not subscribed, so a repeated enable does not add a second click handler
  // that would answer each tap twice. OnDisable sets it back to 0, without which the next enable
  // would skip the subscription.
  if (ButtonManager* manager = buttonManager.Get(); manager && clickHandle_ == 0) {
    clickHandle_ = manager->OnButtonClicked.Add([self](ButtonID id) {
      if (PauseScreen* screen = self.Get()) screen->ButtonClicked(id);
    });
  }
  songHandle_ = DeepLinkManager::onDeepLinkSong.Add([self](const std::shared_ptr<SongInfo>& song) {
    if (PauseScreen* screen = self.Get()) screen->OnDeepLinkSong(song);
  });
  navigateHandle_ = DeepLinkManager::onDeepLinkNavigate.Add([self](DeeplinkScreen target) {
    if (PauseScreen* screen = self.Get()) screen->OnDeepLinkNavigate(target);
  });
}

void PauseScreen::OnDisable() {
  if (ButtonManager* manager = buttonManager.Get()) manager->OnButtonClicked.Remove(clickHandle_);
  clickHandle_ = 0;
  DeepLinkManager::onDeepLinkSong.Remove(songHandle_);
  DeepLinkManager::onDeepLinkNavigate.Remove(navigateHandle_);
  songHandle_ = navigateHandle_ = 0;
}

void PauseScreen::OnDestroy() {
  // The back-key stack holds plain pointers.
  BackPressHandler::RemoveListener(this);
}

void PauseScreen::SetEventInstance(LiveOpsEvent*) {}

// Joining the back-key stack here makes the dialog the latest listener, and Hide takes it out
// again. Click guards are reset on each showing so that the taps of the last pause do not block
// this one.
void PauseScreen::Show() {
  BackPressHandler::AddListener(this);
  if (ButtonManager* manager = buttonManager.Get()) manager->ResetClicks();
  if (UISizeEqualizer* equalizer = uiSizeEqualizer.Get()) equalizer->ForceUpdate();
  if (engine::UIWindow* w = window.Get()) w->TurnOn();
}

void PauseScreen::Hide() {
  BackPressHandler::RemoveListener(this);
  if (engine::UIWindow* w = window.Get()) w->TurnOff();
}

void PauseScreen::ButtonClicked(ButtonID id) {
  switch (id) {
    case ButtonID::Home: OnHomeClick(); break;
    case ButtonID::Resume: OnResumeClick(); break;
    default: break;
  }
}

void PauseScreen::OnResumeClick() {
  StatesManager* machine = StatesManager::instance.Get();
  // A refused resume (the machine is locked) keeps the dialog, so the player is never left in a
  // paused run with nothing on screen.
  if (machine && machine->ChangeToResume()) {
    Hide();
    return;
  }
  GameSystem::Log("PauseScreen: Resume was refused; the dialog stays", LogLevel::Warning);
}

// The event records the tap itself, so it is sent before the state machine has answered.
void PauseScreen::OnHomeClick() {
  AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation::pause, nullptr, nullptr);
  GoHome();
}

void PauseScreen::GoHome() {
  StatesManager* machine = StatesManager::instance.Get();
  // A refusal leaves the dialog open and the tutorial untouched. FinishTutorial follows only once
  // the way home is certain.
  if (!machine || !machine->ChangeToHome(true)) return;
  Hide();
  SongManager::FinishTutorial();
}

// Takes the same path as the Resume button, refusal included: the dialog then stays open and goes
// on listening. Hide removes the listener when the resume succeeds.
bool PauseScreen::OnBackPress() {
  OnResumeClick();
  return false;
}

void PauseScreen::OnDeepLinkSong(const std::shared_ptr<SongInfo>& song) {
  StatesManager* machine = StatesManager::instance.Get();
  // The subscription also lives while the dialog is hidden, so links are ignored unless the game
  // is paused. The song becomes current before the change to Home, which then opens with it.
  if (!song || !machine || machine->GAMESTATE() != GameState::Paused) return;
  SongManager::SetCurrentSong(song, true);
  // As with Resume: the dialog goes only with the pause.
  if (machine->ChangeToHome(true)) Hide();
}

void PauseScreen::OnDeepLinkNavigate(DeeplinkScreen) {}

PauseScreen* PauseScreen::Build(engine::GameObject* canvasParent) {
  // Built switched off so that the screen and its click guard wake with every field set.
  engine::GameObject* root = popupkit::Stretched("PauseScreen", canvasParent)->gameObject();
  root->SetActive(false);

  // Above the cats, so that they still show under the dimmed run.
  dialogkit::Dialog dialog = dialogkit::MakeDialog(root, {820, 760}, {0, 330}, "pause_title");
  popupkit::Picture("Icon", dialog.panel, "UI/Icons/Pause", {0, 140}, {120, 120});
  // The buttons are 180 apart and 156 high, which leaves a gap of 24. Growing one means moving the
  // other.
  ButtonExtended* resume = dialogkit::MakeButton("ButtonResume", dialog.panel, "UI/ButtonPrimary", {0, -30}, {540, 156},
                                                 "button_resume", ButtonID::Resume, "UI/Icons/Play");
  ButtonExtended* home = dialogkit::MakeButton("ButtonHome", dialog.panel, "UI/ButtonSecondary", {0, -210}, {540, 156},
                                               "button_home", ButtonID::Home, "UI/Icons/Home");

  auto* manager = root->AddComponent<ButtonManager>();
  manager->buttons = {engine::Ref<ButtonBase>(resume), engine::Ref<ButtonBase>(home)};
  // The two buttons share one width, also when a translation needs a wider one.
  auto* equalizer = root->AddComponent<UISizeEqualizer>();
  for (ButtonExtended* button : {resume, home}) {
    if (FlexibleSizeUI* flexible = FlexibleSizeUI::FitAroundLabel(button->gameObject()))
      equalizer->equalizedObjects.emplace_back(flexible);
  }
  auto* screen = root->AddComponent<PauseScreen>();
  screen->window = engine::Ref<engine::UIWindow>(dialog.uiWindow);
  screen->buttonManager = engine::Ref<ButtonManager>(manager);
  screen->uiSizeEqualizer = engine::Ref<UISizeEqualizer>(equalizer);
  root->SetActive(true);
  return screen;
}

// Handlers hold a reference that is tested on each call and are registered under this owner, so
// OnDisable can remove them without storing handles.
void PauseBtn::OnEnable() {
  engine::Ref<PauseBtn> self(this);
  SongPlayer::OnSongEnd.Add(
      [self] {
        if (PauseBtn* b = self.Get()) b->OnSongEnd();
      },
      this);
  StatesManager::OnGameStateChanged.Add(
      [self](GameState state) {
        if (PauseBtn* b = self.Get()) b->OnGameStateChanged(state);
      },
      this);
}

void PauseBtn::OnDisable() {
  SongPlayer::OnSongEnd.RemoveOwner(this);
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void PauseBtn::Start() {
  engine::Button* button = btn.Get();
  if (!button) return;
  engine::Ref<PauseBtn> self(this);
  button->onClick.Add(
      [self] {
        if (PauseBtn* b = self.Get()) b->OnPauseButtonClicked();
      },
      this);
}

void PauseBtn::OnPauseButtonClicked() {
  // After the last note, and before the audio has started, there is nothing to pause.
  if (SongPlayer::isWatingForSongEnd) return;
  SongPlayer* player = SongPlayer::instance.Get();
  // The song time stays at or below zero until the audio runs: at -1.5 or 0.0 the tap is dropped,
  // at 0.1 it goes on to the pause request.
  if (!player || player->GetSongTime() <= 0.0) return;
  StatesManager* machine = StatesManager::instance.Get();
  // The window opens only after the pause was granted; otherwise it would cover a run that is
  // still going.
  if (!machine || !machine->PauseGame(false)) return;
  if (engine::UIWindow* w = PauseWindow.Get()) w->TurnOn();
}

// The button stays blocked until something enables it again, normally the next change to Playing.
void PauseBtn::OnSongEnd() {
  SetInteractable(false);
}

void PauseBtn::OnGameStateChanged(GameState state) {
  switch (state) {
    // These states lie outside a pause, so the pause elements and the window are put away however
    // the pause ended.
    case GameState::Home:
    case GameState::ActionPhase:
    case GameState::Revive:
    case GameState::Restart:
      for (auto& element : pauseUI) {
        if (AnimatedUI* e = element.Get()) e->Disappear();
      }
      if (engine::UIWindow* w = PauseWindow.Get()) w->TurnOff();
      break;
    case GameState::Playing: SetInteractable(true); break;
    case GameState::Paused:
      for (auto& element : pauseUI) {
        if (AnimatedUI* e = element.Get()) e->Appear();
      }
      break;
    default: break;
  }
}

void PauseBtn::OnPlayerReadyBtnClickable() {
  SetInteractable(true);
}

void PauseBtn::OnPlayerStartPlaying() {
  SetInteractable(true);
}

void PauseBtn::OnPlayerLoseHealth() {}

// A routine that blocks the button for kLoseHealthBlockSeconds, 3 seconds. The wait counts real
// time, so slowing or stopping the game's clock does not lengthen it.
engine::Routine PauseBtn::loseHealth() {
  SetInteractable(false);
  co_await engine::WaitForSecondsRealtime(kLoseHealthBlockSeconds);
  SetInteractable(true);
}

void PauseBtn::SetInteractable(bool value) {
  if (engine::Button* button = btn.Get()) button->SetInteractable(value);
}
