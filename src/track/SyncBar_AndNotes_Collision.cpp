/*
 * Reacts to objects crossing the sync bar according to their tag and components. The first handler
 * hurries food and bonus coins on their way down. The second ignores everything except tagged
 * objects that carry the last-note marker, and asks those to check for the end of the song.
 */
#include "track/SyncBar_AndNotes_Collision.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "shell/GameSystem.h"
#include "track/BonusCoin.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "track/LastNoteHitSignifier.h"
#include "track/SongPlayer.h"

void SyncBar_AndNotes_Collision::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* object = other->gameObject();
  if (object->CompareTag("Eatable")) {
    // Only food is held back during a rewind; the coin branch below does not look at this flag.
    if (SongPlayer::isDuringRewind) return;
    if (EatableObject* eatable = object->GetComponent<EatableObject>()) {
      eatable->IncreaseMove();
    } else {
      GameSystem::Log("Missing EatableMove component in " + object->name(), LogLevel::Warning);
    }
  } else if (object->CompareTag("BonusCoin")) {
    if (EatableMove* move = object->GetComponent<EatableMove>()) {
      move->StartFastMoving();
    } else {
      GameSystem::Log("Cannot move fast in bonus coin", LogLevel::Debug);
    }
    // An uncaught coin goes on by and fades out; nothing is taken for it.
    if (BonusCoin* coin = object->GetComponent<BonusCoin>()) coin->StartFadingOnMiss(true);
  }
}

void SyncBarEndSong::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* object = other->gameObject();
  // Both the tag and the marker are required, so ordinary notes stop here.
  if (!object->CompareTag("Eatable") || !object->GetComponent<LastNoteHitSignifier>()) return;
  if (EatableObject* eatable = object->GetComponent<EatableObject>()) eatable->CheckForEndSong();
}
