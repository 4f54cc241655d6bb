/*
 * Takes a falling object through its life: InitNote gives it a note and a look, Enable and Disable
 * switch it in and out of play, and it ends by being eaten or by crossing the floor. isActive and
 * floorHit keep each of these from happening twice, and only Enable clears floorHit, so a reused
 * object has to pass through Disable and then Enable. The count of eaten objects is shared by all
 * instances and decides when the last note was hit.
 */
#include "track/EatableObject.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/LastNoteHitSignifier.h"
#include "track/NoteThemeSO.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

// References already set are kept; only empty ones are looked up. The sprite search includes
// inactive children, since the picture may be switched off at this point.
void EatableObject::Awake() {
  if (!move) move = engine::Ref<EatableMove>(GetComponent<EatableMove>());
  if (!foodCollider) foodCollider = engine::Ref<engine::BoxCollider2D>(GetComponent<engine::BoxCollider2D>());
  if (!noteSprite)
    noteSprite = engine::Ref<engine::SpriteRenderer>(GetComponentInChildren<engine::SpriteRenderer>(true));
}

void EatableObject::Update() {
  CheckHitFloor();
}

// Returns true only when the fall was handed on. The floor itself does not count: -3.5 is still
// above the line, -3.6 is through it.
bool EatableObject::CheckHitFloor() {
  if (floorHit || !isActive) return false;
  const float y = transform().position().y;
  if (y >= kFloorY) return false;
  // Set before the state is examined, so a crossing that is ignored below is not looked at again
  // until the next Enable.
  floorHit = true;
  GameSystem::Log(
      engine::Format("Index = {0} Hit Floor, transfomrY = {1}, VFXFloor Y = {2}", noteData.index, y, kFloorY),
      LogLevel::Warning);
  StatesManager* states = StatesManager::instance.Get();
  // Without a states manager the state is None, which counts as not playing, and the fall goes
  // unreported.
  const GameState state = states ? states->gameState : GameState::None;
  if (state != GameState::Playing && state != GameState::Missed && state != GameState::ShowRevive) return false;
  // After a miss the food already falling fast is rewound with the rest; reporting it as well
  // would cost one mistake several lives.
  const EatableMove* m = move.Get();
  if (state != GameState::Playing && m && m->IsMovingFast()) return false;
  if (floorLineHandler) {
    floorLineHandler(*this);
  } else {
    OnCollidingWithFLoor();
  }
  return true;
}

void EatableObject::InitNote(const NoteData& note, CatIndex cat) {
  noteData = note;
  catIndex = cat;
  if (!noteSprites.empty()) {
    if (engine::SpriteRenderer* r = noteSprite.Get()) r->sprite = noteSprites.front();
  }
  // The theme must be chosen before GetNoteSprite, so that an override finds noteTheme set.
  SetupTheme();
  GetNoteSprite(cat);
  // Earlier notes are drawn over later ones: index 0 gets order 999, index 5 gets 994, and from
  // index 1000 on the order is negative.
  SetLayer(NOTE_LAYER_NAME, 999 - note.index);
}

void EatableObject::GetNoteSprite(CatIndex) {
  GameSystem::Log("Get called. Should override this method." + name(), LogLevel::Error);
}

void EatableObject::SetupTheme() {
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const NoteThemeSO* theme = tuning ? tuning->GetTheme() : nullptr;
  // Falls back to the default theme when there is no tuning object or it has no theme, so
  // noteTheme is not null after this.
  noteTheme = theme ? theme : &NoteThemeSO::Default();
}

void EatableObject::OnCollidingWithCat(engine::SpriteRenderer*) {
  if (scoreHook) scoreHook(noteScore);
  if (hitEffectCall_) {
    // The kept call is replayed instead of making a new one for each meal. The delay is set again,
    // so a changed delayUntilHitEffect takes effect.
    engine::Tweens::Replay(hitEffectCall_->SetDuration(delayUntilHitEffect));
  } else {
    // The object is the call's target, so the call dies with it and may hold it plainly.
    hitEffectCall_ = engine::Tweens::DelayedCall(delayUntilHitEffect, [this] { DelayedHitEffect(); })
                         .SetTarget(this)
                         .shared_from_this();
  }
  CountAsEaten();
}

// With 120 valid notes the 120th call raises the event. Without a generator the target is -1,
// which a count rising from zero cannot meet.
void EatableObject::CountAsEaten() {
  ++noteEatenCount;
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  const int valid = generator ? static_cast<int>(generator->GetActiveNoteList().size()) : -1;
  if (noteEatenCount == valid) {
    // Raised before the count is cleared, so listeners still read the full number.
    OnLastNoteHit.Invoke();
    noteEatenCount = 0;
  }
}

// A last note that was missed still ends the song through its marker, just as EndSong would for
// any other caller.
void EatableObject::OnCollidingWithFLoor() {
  EndSong();
  Disable();
}

void EatableObject::TryRelease() {
  // Listeners receive the note while the object still exists, so this comes before Destroy.
  InvokeRelease();
  GameSystem::Log("Destroy Eatable note " + noteData.ToString(), LogLevel::Warning);
  engine::GameObject::Destroy(gameObject());
}

void EatableObject::DelayedHitEffect() {
  // Hides the picture only. The object itself keeps running, and EnableNoteSprite brings the
  // picture back.
  if (engine::SpriteRenderer* r = noteSprite.Get()) r->gameObject()->SetActive(false);
}

void EatableObject::SetLayer(const std::string& layerName, int sortingOrder) {
  engine::SpriteRenderer* r = noteSprite.Get();
  if (!r) return;
  r->SetSortingLayerName(layerName);
  r->sortingOrder = sortingOrder;
}

void EatableObject::IncreaseMove() {
  if (EatableMove* m = move.Get()) m->StartFastMoving();
}

void EatableObject::SetColliderEnabled(bool on) {
  if (engine::BoxCollider2D* c = foodCollider.Get()) c->SetEnabled(on);
}

void EatableObject::Disable() {
  // A second call is logged and ignored, so objects may be disabled from several places.
  if (!isActive) {
    GameSystem::Log(engine::Format("Note {0} already Disabled", noteData.index), LogLevel::Debug);
    return;
  }
  if (GameSystem::WouldLog(LogLevel::Debug)) {
    GameSystem::Log(engine::Format("Note {0} disabled ", noteData.index), LogLevel::Debug);
  }
  if (EatableMove* m = move.Get()) m->DisableMovingFast();
  SetColliderEnabled(false);
  // With this switch off the object stays active and keeps updating. Its collider is then off, and
  // isActive false stops the floor check.
  if (EatableGenerator2::DisableObjectInPool) gameObject()->SetActive(false);
  isActive = false;
  if (!IsLongNote()) DisableNoteSprite();
}

void EatableObject::Enable() {
  // A new object starts out active, so this has no effect until Disable has run once.
  if (isActive) {
    GameSystem::Log(engine::Format("Note {0} already Enabled", noteData.index), LogLevel::Warning);
    return;
  }
  EatableMove* m = move.Get();
  if (GameSystem::WouldLog(LogLevel::Debug)) {
    GameSystem::Log(engine::Format("Note {0} enabled, position = {1}, isLong = {2}, ", noteData.index,
                                   transform().position().y, noteData.isLong) +
                        engine::Format("is moving fast = {0}", m && m->IsMovingFast()),
                    LogLevel::Debug);
  }
  if (!IsLongNote()) EnableNoteSprite();
  SetColliderEnabled(true);
  // Clears the end-of-song mark left from an earlier use, so CheckForEndSong has to be called
  // after Enable, not before.
  isCheckingEndSong = false;
  isActive = true;
  floorHit = false;
  if (EatableGenerator2::DisableObjectInPool) gameObject()->SetActive(true);
}

void EatableObject::DisableNoteSprite() {
  if (engine::SpriteRenderer* r = noteSprite.Get()) r->gameObject()->SetActive(false);
}

void EatableObject::EnableNoteSprite() {
  if (engine::SpriteRenderer* r = noteSprite.Get()) r->gameObject()->SetActive(true);
}

// Signals at most once per CheckForEndSong and returns true only then. Without a marker component
// the flag stays set and a later call can try again.
bool EatableObject::EndSong() {
  if (!isCheckingEndSong) return false;
  LastNoteHitSignifier* marker = GetComponent<LastNoteHitSignifier>();
  if (!marker) return false;
  marker->SignifyHit();
  isCheckingEndSong = false;
  return true;
}

void EatableObject::InvokeRelease() {
  OnNoteReleased.Invoke(noteData);
}

void EatableObject::TestSync() const {
  if (noteSyncTester) noteSyncTester(noteData.timeSinceMidiPlayed);
}

// Unlike the speed lookup in EatableMove, this has no fallback to the stored setting: without a
// tuning object there is no result.
std::optional<EatableObject::SyncError> EatableObject::MeasureSyncError() const {
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  SongPlayer* player = SongPlayer::instance.Get();
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  if (!generator || !player || !tuning) return std::nullopt;
  const float expected = EatableGenerator2::GetNotePositionYAtSongTime(
      noteData, generator->SyncBarY(), static_cast<float>(player->GetSongTime()), player->CurAudioPitch(),
      EatableGenerator2::LatencySeconds());
  const float speed = tuning->NotesMoveSpeed();
  // Positive means too high, so the object is late: at 4 with 3 expected and speed 10 the error is
  // 0.1 seconds. A speed of zero or less gives 0 instead of a division by zero.
  const float err = speed > 0.0f ? (transform().position().y - expected) / speed : 0.0f;
  GameSystem::Log(engine::Format("{0} Expected World Pos Y = {1}, Time Err = {2} sec", noteData.index, expected, err),
                  LogLevel::Warning);
  return SyncError{expected, err};
}
