/*
 * Keeps an image or sprite renderer showing whatever texture an animator names. Enabling finds
 * missing targets, subscribes to the animator's frame event and pushes the current frame once;
 * later frames arrive through that event until the binder is disabled or destroyed.
 */
#include "engine/anim/FrameAnimatorBinder.h"

#include "engine/GameObject.h"
#include "engine/anim/FrameAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace engine {

void FrameAnimatorBinder::OnEnable() {
  if (!animator_) animator_ = GetComponent<FrameAnimator>();
  // The lookup runs only when both targets are unset, so one target set by hand is never joined by
  // the other kind.
  if (!image_ && !renderer_) {
    image_ = GetComponent<Image>();
    renderer_ = GetComponent<SpriteRenderer>();
  }
  Bind();
  Show();
}

void FrameAnimatorBinder::OnDisable() {
  Unbind();
}

void FrameAnimatorBinder::OnDestroy() {
  Unbind();
}

void FrameAnimatorBinder::SetAnimator(FrameAnimator* animator) {
  animator_ = animator;
  if (isActiveAndEnabled()) {
    Bind();
    Show();
  }
}

void FrameAnimatorBinder::SetImage(Image* image) {
  image_ = image;
  if (isActiveAndEnabled()) Show();
}

void FrameAnimatorBinder::SetSpriteRenderer(SpriteRenderer* renderer) {
  renderer_ = renderer;
  if (isActiveAndEnabled()) Show();
}

void FrameAnimatorBinder::Bind() {
  // Already subscribed to this animator, so a second handler is not added.
  if (bound_.Get() == animator_.Get() && handle_ != 0) return;
  Unbind();
  if (FrameAnimator* a = animator_.Get()) {
    handle_ = a->onFrameChanged.Add([this](const std::string& texture) { ShowTexture(texture); });
    bound_ = a;
  }
}

void FrameAnimatorBinder::Unbind() {
  if (FrameAnimator* a = bound_.Get(); a && handle_ != 0) a->onFrameChanged.Remove(handle_);
  handle_ = 0;
  bound_ = nullptr;
}

void FrameAnimatorBinder::Show() {
  if (FrameAnimator* a = animator_.Get(); a && a->controller()) ShowTexture(a->currentTexture());
}

void FrameAnimatorBinder::ShowTexture(const std::string& texture) {
  if (texture.empty()) return;
  if (Image* image = image_.Get()) {
    image->SetSprite(texture);
    if (setNativeSize) image->SetNativeSize();
  }
  if (SpriteRenderer* renderer = renderer_.Get()) {
    SpritePtr& sprite = sprites_[texture];
    // Sprites are cached per texture path and rebuilt once pixelsPerUnit or pivot differs from the
    // cached one.
    if (!sprite || sprite->pixelsPerUnit != pixelsPerUnit || sprite->pivot != pivot) {
      sprite = Sprite::Create(texture, {}, pivot, pixelsPerUnit);
    }
    renderer->sprite = sprite;
  }
}

}  // namespace engine
