/*
 * Fades a group of sprites together with one tween, then destroys the object that holds them.
 */
#include "track/LongNoteFakeVisual.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

void LongNoteFakeVisual::Start() {
  std::vector<engine::Ref<engine::SpriteRenderer>> pictures;
  // The sprites are gathered once, so one added after Start does not fade. The tween sets alpha
  // outright rather than scaling it, so a half-transparent sprite is first raised to about 1.
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    pictures.emplace_back(r);
  engine::Ref<engine::GameObject> self(gameObject());
  engine::Tweens::Value(1.0f, 0.0f, kFadeSeconds,
                        [pictures](float a) {
                          for (const auto& p : pictures) {
                            // The callback looks each reference up again on every step, so a
                            // sprite destroyed mid-fade is skipped.
                            if (engine::SpriteRenderer* r = p.Get()) r->SetAlpha(a);
                          }
                        })
      .OnComplete([self] {
        if (engine::GameObject* go = self.Get()) engine::GameObject::Destroy(go);
      })
      .SetTarget(this);
}
