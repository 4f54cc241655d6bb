#pragma once

#include "engine/Event.h"
#include "track/NoteData.h"
#include "track/ShortNote.h"

// A star collectible in place of a chart note. The run's star rules listen to OnCatHitStar.
class EatableStar : public ShortNote {
 public:
  // The note it stands for and the star's number (0, 1, 2).
  static inline engine::Event<const NoteData&, int> OnCatHitStar;

  int starIndex = 0;

  bool IsStar() const override { return true; }
  void GetNoteSprite(CatIndex) override {}
  // Raises OnCatHitStar, then is eaten as a short note.
  void OnCollidingWithCat(engine::SpriteRenderer* catMouth) override;
};
