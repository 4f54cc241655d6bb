/*
 * Turns the last note's arrival into one end-of-song event. Two flags guard it: hit blocks a
 * second signal, and canEndSong blocks signals while the run is not being played. Game state
 * changes, a finished rewind and a stopped end-song coroutine all reset those flags through the
 * subscriptions held between OnEnable and OnDisable.
 */
#include "track/LastNoteHitSignifier.h"

#include "engine/GameObject.h"
#include "shell/GameSystem.h"
#include "track/EatableObject.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

void LastNoteHitSignifier::Start() {
  eatable_ = engine::Ref<EatableObject>(GetComponent<EatableObject>());
  if (!eatable_) GameSystem::Log("Missing Eatable Obj", LogLevel::Error);
}

void LastNoteHitSignifier::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState s) { ApplyState(s); });
  rewindHandle_ = SongPlayer::OnRewindFinish.Add([this] { EnableEndSong(); });
  // The state may not change when the coroutine stops, so the flags are worked out again from the
  // current one. In Playing this clears hit and lets the song end a second time.
  stoppedHandle_ = SongPlayer::OnEndSongCoroutineStopped.Add([this] {
    if (StatesManager* states = StatesManager::instance.Get()) ApplyState(states->gameState);
  });
}

void LastNoteHitSignifier::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  SongPlayer::OnRewindFinish.Remove(rewindHandle_);
  SongPlayer::OnEndSongCoroutineStopped.Remove(stoppedHandle_);
}

void LastNoteHitSignifier::ApplyState(GameState state) {
  switch (state) {
    case GameState::Playing:
      hit = false;
      canEndSong = true;
      break;
    case GameState::Home:
    case GameState::ActionPhase:
    case GameState::Missed:
    case GameState::ShowRevive:
    case GameState::Continue:
    case GameState::Resume:
    case GameState::Revive:
    case GameState::Restart:
      hit = false;
      canEndSong = false;
      break;
    // States not listed leave both flags as they were.
    default: break;
  }
}

void LastNoteHitSignifier::SignifyHit() {
  // Before Start has run eatable_ is empty, so the component is looked up directly; it serves only
  // the log text.
  EatableObject* e = eatable_ ? eatable_.Get() : GetComponent<EatableObject>();
  GameSystem::Log(std::string("In Last Note Signify hit. Hit = ") + (hit ? "True" : "False") + ", can end song = " +
                      (canEndSong ? "True" : "False") + (e ? "\nNote: " + e->noteData.ToString() : std::string()),
                  LogLevel::Warning);
  if (hit) {
    GameSystem::Log("Already Hit, cannot end song.", LogLevel::Warning);
    return;
  }
  if (!canEndSong) return;
  StatesManager* states = StatesManager::instance.Get();
  if (states && states->gameState != GameState::Playing) {
    GameSystem::Log("Cannot end song in " + ToText(states->gameState), LogLevel::Error);
  }
  GameSystem::Log(name() + " Last note hit the bar. Signify Last Note Hit to Wexo_SongPlayer.", LogLevel::Warning);
  // Set before the event goes out, so a listener that calls SignifyHit again is turned away.
  hit = true;
  OnLastNoteHitSignifierComponentHitCat.Invoke();
}
