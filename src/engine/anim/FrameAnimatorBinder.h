#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/Sprite.h"

namespace engine {

class FrameAnimator;
class Image;
class SpriteRenderer;

// Shows a frame animator's current frame on an image or a sprite renderer: each frame name is a
// texture resource path. Unset targets are looked up on the binder's own object when it is enabled.
class FrameAnimatorBinder : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetAnimator(FrameAnimator* animator);
  void SetImage(Image* image);
  void SetSpriteRenderer(SpriteRenderer* renderer);
  FrameAnimator* animator() const { return animator_.Get(); }

  // Sizes the image to each frame's pixels.
  bool setNativeSize = false;
  // How sprites made for the renderer map to world units.
  float pixelsPerUnit = 100.0f;
  Vector2 pivot{0.5f, 0.5f};

  // Puts the animator's current frame on the targets now.
  void Show();

 private:
  void Bind();
  void Unbind();
  void ShowTexture(const std::string& texture);

  Ref<FrameAnimator> animator_;
  Ref<Image> image_;
  Ref<SpriteRenderer> renderer_;
  Ref<FrameAnimator> bound_;
  EventHandle handle_ = 0;
  std::map<std::string, SpritePtr> sprites_;
};

}  // namespace engine
