/*
 * Runs a short note from leaving its pool to being eaten and returned. The pool calls
 * OnTakenFromPool to wake the note and reset its mover; a collision with the cat then switches off
 * the collider and either ends the song or sends the note back through TryRelease. The pool's
 * return step calls OnReleaseToPool, which disables the note. The fade tween is the state that
 * Enable, the swimming-pool fade and DisableNoteSprite must agree on.
 */
#include "track/ShortNote.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "shell/GameSystem.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/LastNoteHitSignifier.h"
#include "track/NoteThemeSO.h"
#include "track/ShortNotePool.h"
#include "track/SongPlayer.h"

void ShortNote::GetNoteSprite(CatIndex cat) {
  engine::SpriteRenderer* r = noteSprite.Get();
  if (!r) return;
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const auto color = tuning ? tuning->GetLaneColorOfOneCat(cat) : GameplaySceneTesterSetting::ThemeColor::Brown;
  const NoteThemeSO& theme = noteTheme ? *noteTheme : NoteThemeSO::Default();
  const auto& sprites = isHeavy ? theme.HeavyShortNoteSprites : theme.ShortNoteSprites;
  const auto i = static_cast<std::size_t>(color);
  // A theme with too few pictures leaves the renderer's present sprite in place.
  if (i < sprites.size()) r->sprite = sprites[i];
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  const float scale = generator ? generator->NoteScale() : 1.0f;
  r->transform().SetLocalScale({scale, scale, scale});
}

void ShortNote::OnCollidingWithCat(engine::SpriteRenderer* catMouth) {
  EatableObject::OnCollidingWithCat(catMouth);
  TestSync();
  SetColliderEnabled(false);
  // This must come before TryRelease, which destroys the marker it looks for.
  if (GetComponent<LastNoteHitSignifier>()) CheckForEndSong();
  if (EndSong()) {
    Disable();
  } else {
    TryRelease();
  }
}

void ShortNote::TryRelease() {
  InvokeRelease();
  ShortNotePool* owner = pool_.Get();
  if (owner) {
    if (GameSystem::WouldLog(LogLevel::Debug)) {
      GameSystem::Log(engine::Format("Short note {0} released", noteData.index), LogLevel::Debug);
    }
    // The note object is used again, so a marker left on it would make a later, ordinary note
    // count as the last one. It is removed at once, before the pool can hand the note out.
    if (LastNoteHitSignifier* marker = GetComponent<LastNoteHitSignifier>())
      engine::GameObject::DestroyImmediate(marker);
    owner->Release(this);
  } else {
    GameSystem::Log(engine::Format("Destroy short note {0}", noteData.index), LogLevel::Warning);
    engine::GameObject::Destroy(gameObject());
  }
}

void ShortNote::Enable() {
  // Read before the base call, which may change it.
  const bool wasActive = isActive;
  EatableObject::Enable();
  if (wasActive) return;
  // A fade still running would go on writing its own alpha over the full one set next.
  fadeTween.Kill(true);
  if (engine::SpriteRenderer* r = noteSprite.Get()) r->SetAlpha(1.0f);
}

void ShortNote::FadeWhenHitFloorDuringSwimmingPoolTheme() {
  EatableMove* m = move.Get();
  if (m) m->DisableMovingFast();
  EnableNoteSprite();
  if (m) m->forceMove = true;
  engine::SpriteRenderer* r = noteSprite.Get();
  if (!r) return;
  engine::Ref<ShortNote> self(this);
  engine::Ref<engine::SpriteRenderer> picture(r);
  fadeTween = engine::Tweens::To<float>(
                  r, [picture] { return picture ? picture->alpha() : 0.0f; },
                  [picture](float a) {
                    if (engine::SpriteRenderer* p = picture.Get()) p->SetAlpha(a);
                  },
                  0.0f, 0.2f)
                  .SetUpdate(true)
                  .OnComplete([self] {
                    ShortNote* note = self.Get();
                    if (!note) return;
                    // Clearing the handle lets DisableNoteSprite work again.
                    note->fadeTween = {};
                    if (EatableMove* mv = note->move.Get()) mv->forceMove = false;
                  })
                  .Handle();
}

void ShortNote::DisableNoteSprite() {
  // A swimming-pool fade keeps the picture until it has faded out.
  if (fadeTween.IsActive()) return;
  EatableObject::DisableNoteSprite();
}

void ShortNote::SetPool(ShortNotePool* owner) {
  pool_ = engine::Ref<ShortNotePool>(owner);
}

void ShortNote::Release() {
  // A note without a pool is left alone here, whereas TryRelease destroys it.
  if (ShortNotePool* owner = pool_.Get()) owner->Release(this);
}

void ShortNote::OnTakenFromPool() {
  Enable();
  if (EatableMove* m = move.Get()) {
    m->ResetForReuse();
    m->GetVars();
  }
}

void ShortNote::OnReleaseToPool() {
  Disable();
}

float ShortNote::CalculateErrTime() const {
  auto sync = MeasureSyncError();
  // A result of 0 can also mean that nothing could be measured.
  return sync ? sync->timeError : 0.0f;
}
