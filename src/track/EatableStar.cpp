#include "track/EatableStar.h"

void EatableStar::OnCollidingWithCat(engine::SpriteRenderer* catMouth) {
  OnCatHitStar.Invoke(noteData, starIndex);
  ShortNote::OnCollidingWithCat(catMouth);
}
