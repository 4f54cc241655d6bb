/*
 * Turns trigger contacts at the mouth into eating events. An entering collider is eaten at once
 * or, while eating is off, remembered by id; the stay callback eats remembered food once eating is
 * on again and watches the held long note for its end, and the exit callback closes the contact.
 * longNotes_ lists the long notes taken in, one of which is the current one that longNoteID and
 * endAnimInvoked refer to. isCheckingEating gates the eating and is driven by the game state,
 * missed notes and a timer started by each rewind.
 */
#include "run/CatBodyLogicCollision.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatMovement.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "track/EatableStar.h"
#include "track/LastNoteHitSignifier.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {
// Null covers a missing collider, another tag and a missing component alike, so callers need one
// check only.
EatableObject* EatableOf(engine::Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag("Eatable")) return nullptr;
  return other->GetComponent<EatableObject>();
}
}  // namespace

void CatBodyLogicCollision::OnEnable() {
  // The lambdas hold a raw this, so each is registered under this as owner and OnDisable must
  // remove it from the same four events.
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  SongPlayer::OnRewindStarted.Add([this](float d, float) { OnRewindStarted(d); }, this);
  GameplaySceneTesterSetting::OnSettingUpdate.Add([this] { ModifyEatHitbox(); }, this);
  EatableMove::OnANoteMissed.Add([this] { DisableEating(); }, this);
}

void CatBodyLogicCollision::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  SongPlayer::OnRewindStarted.RemoveOwner(this);
  GameplaySceneTesterSetting::OnSettingUpdate.RemoveOwner(this);
  EatableMove::OnANoteMissed.RemoveOwner(this);
}

void CatBodyLogicCollision::Start() {
  // Room for the long notes a mouth can hold at once, so eating one does not grow the list.
  longNotes_.reserve(8);
  ModifyEatHitbox();
}

bool CatBodyLogicCollision::IsLeftCat() const {
  const CatMovement* m = catMovement.Get();
  // Without a movement component the side comes from the world x: -2 is left, while 0 counts as
  // right.
  return m ? m->IsLeft() : transform().position().x < 0.0f;
}

// baseWidth_ is -1 until the first call that finds a box. The tutorial setting is a percentage, so
// an authored width of 2 at 150 gives 3; outside the tutorial the authored width comes back. The
// height is kept.
void CatBodyLogicCollision::ModifyEatHitbox() {
  auto* box = GetComponent<engine::BoxCollider2D>();
  if (!box) return;
  // The width is scaled from the authored one, so repeated updates do not compound.
  if (baseWidth_ < 0.0f) baseWidth_ = box->size.x;
  float width = baseWidth_;
  if (SongManager::isTutorial) {
    width *= static_cast<float>(SettingManager::GetInt(SettingManager::SettingName::EatHitBoxXScale)) / 100.0f;
  }
  box->size = {width, box->size.y};
}

void CatBodyLogicCollision::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!isCheckingEating) {
    // An id is kept instead of a pointer, so food destroyed while it waits leaves nothing
    // dangling.
    if (EatableOf(other)) waitingInside_.insert(other->gameObject()->GetInstanceID());
    return;
  }
  HandleEatingEatableObject(other);
}

void CatBodyLogicCollision::HandleEatingEatableObject(engine::Collider2D* other) {
  if (!isCheckingEating) return;
  EatableObject* eatable = EatableOf(other);
  if (!eatable) return;
  DuringCatEatScaleCatBody.Invoke();
  // A star is refused only when it belongs to the other cat. Other food skips this test and is
  // eaten from either side.
  if (dynamic_cast<EatableStar*>(eatable)) {
    const auto otherSide = IsLeftCat() ? EatableObject::CatIndex::Right : EatableObject::CatIndex::Left;
    if (eatable->catIndex == otherSide) return;
  }
  // Listeners of the events below may destroy the food, so what is needed later is copied first
  // and the ref is tested again after the calls.
  engine::Ref<EatableObject> alive(eatable);
  const NoteData note = eatable->noteData;
  const bool isLong = eatable->IsLongNote();
  const int id = eatable->gameObject()->GetInstanceID();
  const bool bonusBar = eatable->GetComponent<BasketAnimBar>() != nullptr;
  OnCatEatANote.Invoke(note);
  if (!alive) return;
  if (!isLong) {
    if (LastNoteHitSignifier* marker = eatable->GetComponent<LastNoteHitSignifier>()) marker->SignifyHit();
  }
  if (!alive) return;
  eatable->OnCollidingWithCat(eatPosition.Get());
  if (bonusBar) {
    if (CatMovement* m = catMovement.Get()) m->EnableBasket();
    OnEndingBonus.Invoke();
  }
  if (!isLong) {
    onCatEatingShortNoteLogicEvent.Invoke(alive.Get());
    return;
  }
  longNotes_.push_back({id, note.durationMilliseconds});
  // Only the first long note held becomes the current one. A second note that arrives meanwhile
  // joins the list without restarting the timer or taking over longNoteID.
  if (!isEatingLongNote) {
    longNoteID = id;
    timeSinceEatLongNote = 0.0f;
    endAnimInvoked = false;
  }
  isEatingLongNote = true;
  RefreshLongNote();
  onCatEatingLongNoteStart.Invoke(alive.Get(), id);
}

// The longest held note counts: 400 and 900 ms give 900, and an empty list gives 0.
void CatBodyLogicCollision::RefreshLongNote() {
  longNoteDurationMS = 0.0;
  for (const LongContact& c : longNotes_) longNoteDurationMS = std::max(longNoteDurationMS, c.durationMS);
}

void CatBodyLogicCollision::OnTriggerStay2D(engine::Collider2D* other) {
  if (!isCheckingEating) return;
  EatableObject* eatable = EatableOf(other);
  if (!eatable) return;
  const int id = other->gameObject()->GetInstanceID();
  // erase returns 1 only for food that entered while eating was off. It is eaten here, once, and
  // its hold handling starts with the next stay callback.
  if (waitingInside_.erase(id) > 0) {
    HandleEatingEatableObject(other);
    return;
  }
  if (!eatable->IsLongNote()) return;
  if (isTestEndAnim) PredictEatLongNote(*eatable);
  eatable->OnStayCollidingWithCat();
}

// Announces the end of the current long note before it leaves the trigger, so the closing
// animation can start early. endAnimInvoked limits this to once for each current note.
void CatBodyLogicCollision::PredictEatLongNote(EatableObject& note) {
  if (!isCheckingEating || !isEatingLongNote) return;
  if (note.gameObject()->GetInstanceID() != longNoteID) {
    GameSystem::Log(gameObject()->name() + " long note id mismatched.", LogLevel::Error);
    return;
  }
  if (endAnimInvoked) return;
  engine::BoxCollider2D* body = note.foodCollider.Get();
  const float top = body ? body->bounds().max().y : note.transform().position().y;
  // With the mouth at y = -3 and a cut-off of 1, the end is announced once the note's top is below
  // -2.
  if (top - transform().position().y < cutOffDistanceInvokeEndLongNoteAnim) {
    onCatExitCollision.Invoke(&note);
    endAnimInvoked = true;
  }
}

void CatBodyLogicCollision::OnTriggerExit2D(engine::Collider2D* other) {
  EatableObject* eatable = EatableOf(other);
  if (!eatable) return;
  const int id = other->gameObject()->GetInstanceID();
  // Done before the eating check: food that leaves while eating is off must not be eaten later.
  waitingInside_.erase(id);
  if (!isCheckingEating) return;
  eatable->OnExitCollidingWithCat(eatPosition.Get());
  if (!eatable->IsLongNote()) {
    onCatExitCollision.Invoke(eatable);
    return;
  }
  const bool wasCurrent = id == longNoteID;
  longNotes_.erase(
      std::remove_if(longNotes_.begin(), longNotes_.end(), [id](const LongContact& c) { return c.id == id; }),
      longNotes_.end());
  // With isTestEndAnim on, PredictEatLongNote has usually announced the end already, so only a
  // current note that left unannounced is reported here and other held notes go silently. With it
  // off, each long note is reported as it leaves.
  const bool announce = !isTestEndAnim || (wasCurrent && !endAnimInvoked);
  if (announce) {
    onCatExitCollision.Invoke(eatable);
    if (wasCurrent) endAnimInvoked = true;
  }
  if (longNotes_.empty()) {
    isEatingLongNote = false;
    longNoteDurationMS = 0.0;
  } else if (wasCurrent) {
    // The list keeps the order of eating, so the front is the earliest note still held. If 11 and
    // 12 are held and 11 leaves, 12 becomes current and gets an end announcement of its own.
    longNoteID = longNotes_.front().id;
    endAnimInvoked = false;
    RefreshLongNote();
  } else {
    RefreshLongNote();
  }
}

// The component asks for no updates of its own, so a caller has to supply dt. The timer restarts
// from 0 and drops the excess: with a step of 0.25 and a dt of 0.1 the event fires on every third
// call.
void CatBodyLogicCollision::InvokeEatLongNoteMessagePerTimestep(float dt) {
  timeSinceEatLongNote += dt;
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const float step = tuning ? tuning->LongNoteTimestep() : 0.25f;
  if (timeSinceEatLongNote > step) {
    DuringCatEatScaleCatBody.Invoke();
    timeSinceEatLongNote = 0.0f;
  }
}

void CatBodyLogicCollision::OnGameStateChanged(GameState state) {
  // A change to Playing during a rewind does not switch eating on; the delayed call in
  // OnRewindStarted does that later.
  isCheckingEating = state == GameState::Playing && !rewindBlocked_;
}

void CatBodyLogicCollision::OnRewindStarted(float duration) {
  isCheckingEating = false;
  rewindBlocked_ = true;
  // Each rewind takes a new ticket. If a second one starts while the first call is pending, that
  // call finds 2 instead of its own 1 and leaves the block in place.
  const int ticket = ++rewindTicket_;
  engine::Ref<CatBodyLogicCollision> self(this);
  engine::Tweens::DelayedCall(
      duration + 0.1f,
      [self, ticket] {
        CatBodyLogicCollision* c = self.Get();
        if (!c || c->rewindTicket_ != ticket) return;
        c->rewindBlocked_ = false;
        StatesManager* states = StatesManager::instance.Get();
        // A missing StatesManager counts as playing, so eating comes back on.
        c->isCheckingEating = !states || states->gameState == GameState::Playing;
      },
      true)
      .SetTarget(this);
}
