/*
 * Adds an object's own motion to the slide of the collection it rides in. Update drives the fast
 * fall, the forced sinking and a periodic drift check against the song clock, while the rewinds
 * hand the object to tweens instead. The flags that steer this are set by game-state events, by
 * calls from other objects and by ResetForReuse when an object is recycled. The drift check
 * compares with the generator's own height formula, so both must include the same latency.
 */
#include "track/EatableMove.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "track/EatableGenerator2.h"
#include "track/EatableObject.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

// The tuning object wins over the stored setting whenever one exists. The speed is looked up at
// each use, so a changed value counts from the next frame.
float NoteSpeed() {
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  return tuning ? tuning->NotesMoveSpeed() : SettingManager::GetFloat(SettingManager::SettingName::MoveSpeed);
}

}  // namespace

void EatableMove::Awake() {
  // The accelerator is a gain in speed per second: a setting of 0.2 becomes 10, so one second of
  // fast fall adds 10 units per second.
  speedAccelerator = SettingManager::GetFloat(SettingManager::SettingName::MissedNoteSpeedAccelerator) * 50.0f;
  eatable_ = engine::Ref<EatableObject>(GetComponent<EatableObject>());
}

void EatableMove::Start() {
  GetVars();
}

void EatableMove::OnEnable() {
  // The handlers capture this, so OnDisable must remove both of them before the object can go
  // away.
  stateHandle_ = StatesManager::OnGameStateChanged.Add([this](GameState state) {
    switch (state) {
      case GameState::ActionPhase:
      case GameState::Revive:
      case GameState::Restart:
        // A new or resumed run lets the object be checked again, but isResync stays off until
        // ResetForReuse or DelaySyncFor turns it on.
        alreadySyncedOnce = false;
        isResync = false;
        isMovingFast = false;
        break;
      case GameState::Missed:
      // A miss must not stop the fast fall here: EatableObject::CheckHitFloor reads it in these
      // two states to leave such an object unreported. The remaining states stop it.
      case GameState::ShowRevive: break;
      default: isMovingFast = false; break;
    }
  });
  settingHandle_ = GameplaySceneTesterSetting::OnSettingUpdate.Add([this] { GetVars(); });
}

void EatableMove::OnDisable() {
  StatesManager::OnGameStateChanged.Remove(stateHandle_);
  GameplaySceneTesterSetting::OnSettingUpdate.Remove(settingHandle_);
}

EatableObject* EatableMove::eatable() const {
  return eatable_.Get();
}

void EatableMove::StartFastMoving() {
  isMovingFast = true;
  // Restarting from the normal speed drops what an earlier fast fall had gained, since pooled
  // objects keep their fields.
  moveFastSpeed = NoteSpeed();
  fastTime_ = 0.0f;
  fastLogTimer_ = 0.0f;
  if (isEatableNote) {
    if (EatableObject* e = eatable_.Get()) OnNoteMoveFast.Invoke(e->noteData);
  }
}

// Runs at Start and again on each settings update. The allowed drift is a time turned into a
// distance: 0.03 seconds at speed 10 gives 0.3 units. It also ends a fast fall in progress.
void EatableMove::GetVars() {
  if (!eatable_) eatable_ = engine::Ref<EatableObject>(GetComponent<EatableObject>());
  epsilonDistance = epsilonTime * NoteSpeed();
  isMovingFast = false;
}

void EatableMove::ResetForReuse() {
  isResync = true;
  alreadySyncedOnce = false;
  timeSinceLastResync = 0.0f;
  forceMove = false;
}

void EatableMove::Update() {
  StatesManager* states = StatesManager::instance.Get();
  const bool paused = states && states->isGamePaused;
  const float dt = engine::Time::smoothDeltaTime();
  // A fast fall goes on while the game is paused; other objects do nothing here then.
  if (!paused || isMovingFast) {
    // The world position walks the parents: read it only while it can still end the resync.
    if (isResync && transform().position().y < screenTopY) isResync = false;
    if (isMovingFast) {
      EatableObject* e = eatable_.Get();
      if (!(e && e->IsLongNote() && e->IsBeingEaten())) {
        const float speed = NoteSpeed();
        // If the normal speed has risen above the current one, catch up first, so that a fast
        // object is not slower than the setting. Otherwise gain speed: 10 with an accelerator of
        // 10 becomes 10.2 after 0.02 seconds.
        if (moveFastSpeed < speed) {
          moveFastSpeed = speed;
        } else {
          moveFastSpeed += speedAccelerator * dt;
        }
      }
      // This comes on top of whatever the parent moves, so the fall on screen is the sum of both.
      transform().Translate({0.0f, -moveFastSpeed * dt, 0.0f});
      if (isDebug) {
        fastTime_ += dt;
        fastLogTimer_ += dt;
        if (fastTime_ >= 1.0f && fastLogTimer_ >= syncInterval) {
          fastLogTimer_ = 0.0f;
          GameSystem::Log("MOVING FASTTTT " + (e ? e->noteData.ToString() : std::string()), LogLevel::Verbose);
        }
      }
    }
    // Checks run at most once per syncInterval and end for good, until a reset, once
    // alreadySyncedOnce is set or the object has dropped below screenTopY.
    if (isResync && !alreadySyncedOnce) {
      timeSinceLastResync += engine::Time::deltaTime();
      SongPlayer* player = SongPlayer::instance.Get();
      if (timeSinceLastResync >= syncInterval && !isMovingFast && states && states->gameState == GameState::Playing &&
          player && player->GetSongTime() > 0.03) {
        ForceResync();
      }
    }
  }
  // Stands outside the pause test, so forced sinking continues in a pause, and it adds to a fast
  // fall if both are on.
  if (forceMove) transform().Translate({0.0f, -NoteSpeed() * dt, 0.0f});
}

void EatableMove::ForceResync() {
  if (!isEatableNote) return;
  // Cleared before the lookups, so a failed or harmless check also waits a full interval before
  // the next one.
  timeSinceLastResync = 0.0f;
  EatableObject* e = eatable_.Get();
  SongPlayer* player = SongPlayer::instance.Get();
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  if (!e || !player || !generator) return;
  const float expected = EatableGenerator2::GetNotePositionYAtSongTime(
      e->noteData, generator->SyncBarY(), static_cast<float>(player->GetSongTime()), player->CurAudioPitch(),
      EatableGenerator2::LatencySeconds());
  const engine::Vector3 p = transform().position();
  const float distance = std::abs(expected - p.y);
  // Small drift leaves alreadySyncedOnce false and checking goes on; the first larger drift is
  // counted in resync_count and ends it.
  if (distance <= epsilonDistance) return;
  if (isDebug) {
    GameSystem::Log(engine::Format("{0} resync with distance = {1}", e->noteData.index, distance), LogLevel::Verbose);
    transform().SetPosition({p.x, expected, p.z});
  }
  resync_count += 1.0f;
  alreadySyncedOnce = true;
}

void EatableMove::StartRewinding(float rewindDuration, float rewindPosition, float syncBarY, float movespeed,
                                 float addedTime) {
  EatableObject* e = eatable_.Get();
  if (!e) {
    GameSystem::Log("Check exceptions here\nno eatable on " + name(), LogLevel::Error);
    return;
  }
  SongPlayer* player = SongPlayer::instance.Get();
  const double pitch = player ? player->CurAudioPitch() : 1.0;
  // Milliseconds become seconds, and pitch turns song time into real time. A note at 10000 ms,
  // rewound to 8 s at pitch 1 with 0.5 s added, speed 10 and the bar at -2, goes to (2 + 0.5) * 10
  // - 2 = 23.
  const double y =
      ((e->noteData.timeSinceMidiPlayed / 1000.0 - rewindPosition) / pitch + addedTime) * movespeed + syncBarY;
  engine::Tweens::MoveY(transform(), static_cast<float>(y), rewindDuration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true);
  isMovingFast = false;
}

void EatableMove::StartRewinding2_0(engine::Vector3 newPosition, float rewindDuration,
                                    engine::Transform* newParentAfterRewind) {
  // Both are held as references that can read null, because the object or the new parent may be
  // gone when the tween ends. Without a parent the object stays where it is in the hierarchy.
  engine::Ref<engine::Transform> parent(newParentAfterRewind);
  engine::Ref<EatableMove> self(this);
  engine::Tweens::Move(transform(), {newPosition.x, newPosition.y}, rewindDuration)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(true)
      .OnComplete([self, parent] {
        EatableMove* m = self.Get();
        if (m && parent) m->transform().SetParent(parent.Get(), true);
      });
}

void EatableMove::DelaySyncFor(float sec) {
  isResync = false;
  engine::Ref<EatableMove> self(this);
  engine::Tweens::DelayedCall(
      sec,
      [self] {
        if (EatableMove* m = self.Get()) m->isResync = true;
      },
      true)
      .SetTarget(this);
}
