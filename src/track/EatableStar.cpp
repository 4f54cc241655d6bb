/*
 * Eating a star runs the short note's own handling, adds to the current song's star score and
 * announces the note data and star index through a shared event. isEaten makes a star count once
 * until Enable clears it. StarManager keeps the first instance that wakes in a shared reference
 * and destroys later ones.
 */
#include "track/EatableStar.h"

#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/GameSystem.h"
#include "track/EatableGenerator2.h"

void EatableStar::OnDestroy() {
  GameSystem::Log("Eatable star destroyed", LogLevel::Debug);
}

void EatableStar::GetNoteSprite(CatIndex) {
  engine::SpriteRenderer* r = noteSprite.Get();
  if (!r) return;
  if (_starImage) r->sprite = _starImage;
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  // Without a generator the star keeps its natural size, scale 1.
  const float scale = generator ? generator->NoteScale() : 1.0f;
  r->transform().SetLocalScale({scale, scale, scale});
}

void EatableStar::Enable() {
  ShortNote::Enable();
  if (engine::SpriteRenderer* r = noteSprite.Get()) r->SetAlpha(1.0f);
  isEaten = false;
}

void EatableStar::OnCollidingWithCat(engine::SpriteRenderer* catMouth) {
  if (isEaten) return;
  isEaten = true;
  GameSystem::Log("Eatable star eaten ", LogLevel::Debug);
  // Both values are copied before the base call, so the event below does not depend on the star's
  // state after its release.
  const NoteData note = noteData;
  const int index = starIndex;
  // The short note's eating ends with this star's own release.
  ShortNote::OnCollidingWithCat(catMouth);
  if (ScoresManager* scores = ScoresManager::instance.Get()) scores->AddStarScoreCurrentSong(StarManager::STAR_AMOUNT);
  OnCatHitStar.Invoke(note, index);
}

void EatableStar::TryRelease() {
  GameSystem::Log("Eatable star try release", LogLevel::Debug);
  InvokeRelease();
  engine::GameObject::Destroy(gameObject());
}

void EatableStar::DisappearFade(bool) {
  GameSystem::Log("Star fade", LogLevel::Debug);
  if (engine::SpriteRenderer* r = noteSprite.Get()) r->SetAlpha(0.0f);
}

void StarManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<StarManager>(this);
}

void StarManager::OnDestroy() {
  // A duplicate destroyed by Awake fails this test and so leaves the registered manager in place.
  if (instance.Get() == this) instance.Reset();
}
