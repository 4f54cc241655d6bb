#pragma once

#include "engine/Component.h"

// The sync bar's trigger: food that passes it uneaten starts to fall fast.
class SyncBar_AndNotes_Collision : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// The sync bar's second trigger: it arms the song-end marker of the object that passes it.
class SyncBarEndSong : public engine::Component {
 public:
  bool checkingLongNoteEnd = false;
  int id = -1;

  bool WantsUpdate() const override { return false; }
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
