/*
 * Runs one zoom at a time: tweens still on the picture are dropped and the object is shown. Only
 * the alpha is reset first; the scale runs on from its current value.
 */
#include "economy/effects/EffectTransition.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

void EffectTransition::ZoomInEffect() {
  Zoom(0.0f, 1.0f, kZoomInScale);
}

void EffectTransition::ZoomOutEffect() {
  Zoom(1.0f, 0.0f, kZoomOutScale);
}

void EffectTransition::Zoom(float alphaFrom, float alphaTo, float scale) {
  engine::Image* picture = background.Get();
  if (!picture) return;
  // A new zoom takes over from one still running.
  engine::Tweens::KillTarget(picture);
  engine::Tweens::KillTarget(&picture->transform());
  gameObject()->SetActive(true);
  picture->SetAlpha(alphaFrom);
  engine::UiTweens::Fade(*picture, alphaTo, kFadeSeconds);
  engine::Ref<engine::GameObject> self(gameObject());
  // The scale outlasts the fade, 2.0 seconds against 1.5, so its end hides the object.
  engine::Tweens::Scale(picture->transform(), scale, kScaleSeconds).OnComplete([self] {
    if (engine::GameObject* go = self.Get()) go->SetActive(false);
  });
}
