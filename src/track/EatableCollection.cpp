/*
 * Slides the note field down by lowering its own transform, and enables, disables, releases or
 * rewinds the notes under it. Game state changes drive it: OnGameStateChanged starts or stops the
 * slide and calls the reset and disable steps. slideY_ holds the current height and Update writes
 * it into the transform on each moving frame, so code that moves the field vertically must change
 * both.
 */
#include "track/EatableCollection.h"

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

float NoteSpeed() {
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  return tuning ? tuning->NotesMoveSpeed() : SettingManager::GetFloat(SettingManager::SettingName::MoveSpeed);
}

// The eatables of the collection's direct children, as handles (a release may destroy them).
std::vector<engine::Ref<EatableObject>> ChildEatables(const engine::GameObject& parent) {
  std::vector<engine::Ref<EatableObject>> out;
  out.reserve(parent.children().size());
  for (const auto& child : parent.children()) {
    if (EatableObject* e = child->GetComponent<EatableObject>()) out.emplace_back(e);
  }
  return out;
}

}  // namespace

void EatableCollection::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
  slideY_ = transform().localPosition().y;
}

void EatableCollection::OnEnable() {
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); });
  rewindHandle_ = SongPlayer::OnRewindFinish.Add([this] { DisableNotes(); });
}

void EatableCollection::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  SongPlayer::OnRewindFinish.Remove(rewindHandle_);
}

void EatableCollection::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void EatableCollection::Update() {
  if (!isMoving) return;
  // The sum builds up in slideY_ instead of being read back from the transform, so float rounding
  // in the position does not feed into the next frame. At speed 10 a frame of 0.02 s lowers it by
  // 0.2.
  slideY_ -= static_cast<double>(NoteSpeed()) * engine::Time::smoothDeltaTime();
  engine::Vector3 p = transform().localPosition();
  p.y = static_cast<float>(slideY_);
  transform().SetLocalPosition(p);
}

void EatableCollection::SetLocalY(double y) {
  slideY_ = y;
  engine::Vector3 p = transform().localPosition();
  p.y = static_cast<float>(y);
  transform().SetLocalPosition(p);
}

void EatableCollection::SetMoving(bool moving) {
  isMoving = moving;
}

void EatableCollection::EnableNotes() {
  if (EatableCollection* collection = instance.Get()) collection->EnableChildren();
}

void EatableCollection::EnableChildren() {
  GameSystem::Log("Enable obj", LogLevel::Warning);
  for (const auto& child : gameObject()->children()) {
    if (!child->activeSelf()) child->SetActive(true);
  }
  for (const auto& e : ChildEatables(*gameObject())) {
    if (EatableObject* eatable = e.Get()) eatable->Enable();
  }
}

void EatableCollection::DisableNotes() {
  StatesManager* states = StatesManager::instance.Get();
  // A rewind that finishes while the game is already Playing must not turn the notes off. Without
  // a state manager they are turned off.
  if (states && states->gameState == GameState::Playing) return;
  GameSystem::Log("Disable obj", LogLevel::Warning);
  for (const auto& e : ChildEatables(*gameObject())) {
    if (EatableObject* eatable = e.Get()) eatable->Disable();
  }
}

void EatableCollection::ResetNotes() {
  for (const auto& e : ChildEatables(*gameObject())) {
    if (EatableObject* eatable = e.Get()) eatable->TryRelease();
  }
  StatesManager* states = StatesManager::instance.Get();
  GameSystem::Log(name() + " finish reset in " + (states ? ToText(states->gameState) : std::string("None")),
                  LogLevel::Warning);
  // Listeners hear of the reset 0.1 s after the release calls, not inside this call.
  engine::Tweens::DelayedCall(
      0.1f, [] { OnFinishReset.Invoke(); }, true)
      .SetTarget(this);
}

void EatableCollection::RewindPosition(float rewindAmountY, float rewindDuration) {
  // The sign of the amount is dropped, so a rewind raises the field, against the slide: from -12
  // an amount of 5 or -5 ends at -7.
  const auto target = static_cast<float>(slideY_ + std::abs(rewindAmountY));
  engine::Ref<EatableCollection> self(this);
  engine::Tweens::To<float>(
      this, [self] { return self ? static_cast<float>(self->slideY_) : 0.0f; },
      [self](float y) {
        if (EatableCollection* c = self.Get()) c->SetLocalY(y);
      },
      target, rewindDuration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true);
}

void EatableCollection::OnEndlessModeCoroutineStarted() {
  SetMoving(false);
  transform().SetLocalPosition(originalPosition);
  slideY_ = originalPosition.y;
  // The handle is passed as a parameter, not captured, because parameters are copied into the
  // coroutine's frame while captures would die with the temporary lambda.
  engine::StartRoutine(this, [](engine::Ref<EatableCollection> self) -> engine::Routine {
    co_await engine::NextFrame();
    // The collection may be destroyed and the state may change during the wait, so both are
    // checked again before the slide restarts.
    EatableCollection* c = self.Get();
    StatesManager* states = StatesManager::instance.Get();
    if (c && states && states->gameState == GameState::Playing) c->SetMoving(true);
  }(engine::Ref<EatableCollection>(this)));
}

void EatableCollection::ResyncNotesAtEndRewind() {
  for (const auto& child : gameObject()->children()) {
    if (EatableMove* m = child->GetComponent<EatableMove>()) m->ForceResync();
  }
}

void EatableCollection::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Home:
      SetMoving(false);
      SetLocalY(0.0);
      transform().SetLocalPosition({0, 0, 0});
      ResetNotes();
      break;
    case GameState::Restart:
      transform().SetLocalPosition({0, 0, 0});
      // Must be zeroed with the transform, or the next moving Update would put back the old
      // height.
      slideY_ = 0.0;
      ResetNotes();
      break;
    case GameState::ActionPhase:
    case GameState::Complete:
    case GameState::Failed:
      SetMoving(false);
      DisableNotes();
      break;
    case GameState::Playing:
      SetMoving(true);
      EnableCoin();
      break;
    // The coins are enabled here, but this state does not start the slide; Playing does.
    case GameState::Resume: EnableCoin(); break;
    case GameState::Paused:
      DisableCoin();
      SetMoving(false);
      break;
    default: SetMoving(false); break;
  }
}
