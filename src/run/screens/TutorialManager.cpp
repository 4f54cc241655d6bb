/*
 * Shows one message when the tutorial song starts playing and another once enough of it has been
 * played. The closing bubble is shown, then hidden, and only then is the tutorial marked complete,
 * its finish broadcast and the HUD brought up. The started and completed flags are shared by all
 * instances, so a new manager does not repeat a message.
 */
#include "run/screens/TutorialManager.h"

#include "engine/GameObject.h"
#include "run/screens/GameplayHud.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

bool TutorialManager::IsPlayingTutorial() {
  return SongManager::isTutorial;
}

void TutorialManager::Awake() {
  if (!instance) {
    instance = engine::Ref<TutorialManager>(this);
    return;
  }
  // A second manager takes its whole game object with it.
  if (instance.Get() != this) engine::GameObject::Destroy(gameObject());
}

void TutorialManager::OnDestroy() {
  // Only the registered manager clears the reference, so a destroyed copy leaves the live one in
  // place.
  if (instance.Get() == this) instance.Reset();
}

void TutorialManager::OnEnable() {
  // A copy on its way out listens to nothing.
  if (instance.Get() != this) return;
  tutorialDuration = SettingManager::GetFloat(SettingManager::SettingName::TutorialDuration);
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  if (!tutorialCompleted) SongPlayer::OnSongPlaying.Add([this](float t) { OnSongPlaying(t); }, this);
}

void TutorialManager::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  SongPlayer::OnSongPlaying.RemoveOwner(this);
}

void TutorialManager::OnGameStateChanged(GameState state) {
  // Playing can be entered again, for instance after a pause; the flag keeps the opening message
  // to the first time.
  if (state != GameState::Playing || !IsPlayingTutorial() || tutorialStarted) return;
  if (TutorialMessage* bubble = message.Get()) bubble->Show(kStartMessage);
  tutorialStarted = true;
}

void TutorialManager::OnSongPlaying(float playedTime) {
  if (tutorialCompleted || closing_ || !IsPlayingTutorial() || playedTime < tutorialDuration) return;
  // Once is enough: the clock ticks every frame, the bubble needs one show and one hide.
  closing_ = true;
  engine::Ref<TutorialManager> self(this);
  const auto finish = [self] {
    // Set before the broadcast, so listeners already see the tutorial as complete.
    tutorialCompleted = true;
    if (TutorialManager* manager = self.Get()) SongPlayer::OnSongPlaying.RemoveOwner(manager);
    OnTutorialFinish.Invoke();
    if (const auto& show = showGameplayUI.value()) show();
  };
  TutorialMessage* bubble = message.Get();
  if (!bubble) {
    // Without a bubble the tutorial still completes, or the HUD would never be asked for.
    finish();
    return;
  }
  engine::Ref<TutorialMessage> shown(bubble);
  bubble->Show(kFinishMessage, [shown, finish] {
    if (TutorialMessage* b = shown.Get()) {
      b->Hide(finish);
    } else {
      finish();
    }
  });
}
