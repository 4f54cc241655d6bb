/*
 * Keeps one layer's visibility, sprite mask mode and link to its long note in step as the layer is
 * used, hit and reused. A one-tail layer subscribes to its parent note's hit event, and a hit
 * switches its sprite to draw only outside masks. Going back to the pool clears the flags, the
 * mask mode and the subscription.
 */
#include "track/LongNoteMidLayer.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "shell/GameSystem.h"
#include "track/LongNote.h"
#include "track/LongNotePool.h"

void LongNoteMidLayer::Awake() {
  if (!spriteRenderer) spriteRenderer = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>());
}

void LongNoteMidLayer::OnDestroy() {
  DropSubscription();
}

void LongNoteMidLayer::UpdateUI() {
  if (engine::SpriteRenderer* r = spriteRenderer.Get()) r->SetAlpha(isUITexture_ ? 1.0f : 0.0f);
}

// Dropping the old subscription first keeps a layer at one handler however often this is called.
// For OneTail the layer must already be a child of its note, since the note is looked up on the
// parent; otherwise the mode is stored but no hit arrives.
void LongNoteMidLayer::SetLayer(LayerMode mode) {
  DropSubscription();
  layer_ = mode;
  if (mode != LayerMode::OneTail) return;
  engine::GameObject* parent = gameObject()->parent();
  LongNote* note = parent ? parent->GetComponent<LongNote>() : nullptr;
  if (!note) {
    GameSystem::Log("Cannot find Long Note script", LogLevel::Warning);
    return;
  }
  subscribedTo_ = engine::Ref<LongNote>(note);
  hitHandle_ = note->OnCatHit.Add([this] { OnHitCatOneTailLayerMaskSprite(); });
}

void LongNoteMidLayer::DropSubscription() {
  // The note is remembered here rather than found through the parent, so unsubscribing still works
  // after the layer has been moved under the pool.
  if (LongNote* note = subscribedTo_.Get()) note->OnCatHit.Remove(hitHandle_);
  subscribedTo_.Reset();
  hitHandle_ = 0;
}

void LongNoteMidLayer::OnHitCatOneTailLayerMaskSprite() {
  if (useSpriteRenderer && spriteRenderer) {
    GameSystem::Log(engine::Format("{0} Hit cat, in mid layer", name()), LogLevel::Debug);
    SetMaskedOutside(true);
  } else {
    GameSystem::Log(engine::Format("{0} Hit cat, in mid layer, but we use Line Renderer Cannot hide mask", name()),
                    LogLevel::Warning);
  }
}

void LongNoteMidLayer::TryRelease() {
  if (MidLayerPool* owner = pool_.Get()) {
    owner->Release(gameObject());
  } else {
    // Without a pool, OnReleaseToPool does not run on this path, so the subscription is dropped
    // here before the object goes.
    DropSubscription();
    engine::GameObject::Destroy(gameObject());
  }
}

void LongNoteMidLayer::SetPool(MidLayerPool* owner) {
  pool_ = engine::Ref<MidLayerPool>(owner);
}

// Resets only the mask mode. The flags cleared on release stay false, so a reused layer has alpha
// 0 until SetIsUITexture(true) is called.
void LongNoteMidLayer::OnTakenFromPool() {
  SetMaskedOutside(false);
}

void LongNoteMidLayer::SetMaskedOutside(bool outside) {
  maskedOutside_ = outside;
  if (engine::SpriteRenderer* r = spriteRenderer.Get()) {
    r->maskInteraction =
        outside ? engine::SpriteMaskInteraction::VisibleOutsideMask : engine::SpriteMaskInteraction::None;
  }
}

void LongNoteMidLayer::OnReleaseToPool() {
  isUITexture_ = false;
  isLogic_ = false;
  SetMaskedOutside(false);
  UpdateUI();
  SetLayer(LayerMode::None);
}
