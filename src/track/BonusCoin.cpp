/*
 * Takes a coin off the track by fading its picture to zero and, if asked, destroying the object at
 * the end.
 */
#include "track/BonusCoin.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

void BonusCoin::OnDestroy() {
  engine::Tweens::KillTarget(this);
}

void BonusCoin::StartFadingOnMiss(bool) {
  // BonusCoinPattern::FadeTo skips coins whose collider is off, so this also keeps the fade below
  // from being replaced.
  if (auto* box = GetComponent<engine::Collider2D>()) box->SetEnabled(false);
  DisappearFade(true);
}

void BonusCoin::DisappearFade(bool destroyAfterFading) {
  engine::SpriteRenderer* image = coinImage.Get();
  engine::GameObject* object = gameObject();
  engine::Ref<engine::GameObject> self(object);
  if (!image) {
    if (destroyAfterFading) engine::GameObject::Destroy(object);
    return;
  }
  // The pattern's own fade in would fight this one.
  engine::Tweens::KillTarget(image);
  engine::Ref<engine::SpriteRenderer> picture(image);
  // The coin is the tween's target, so OnDestroy can stop it and a kill aimed at the picture
  // leaves it running.
  engine::Tweens::To<float>(
      this, [picture] { return picture ? picture->alpha() : 0.0f; },
      [picture](float a) {
        if (engine::SpriteRenderer* p = picture.Get()) p->SetAlpha(a);
      },
      0.0f, FadeTimeVFX)
      .OnComplete([self, destroyAfterFading] {
        if (destroyAfterFading && self) engine::GameObject::Destroy(self.Get());
      });
}
