#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

// Limits renderers whose mask interaction asks for it to the mask's area, or to outside it.
// The area is the mask's world bounding rectangle (a sprite's outline is not followed): inside
// clips to that rectangle; outside hides what lies wholly within it and cuts away the part a mask
// covers from one side (a mask spanning the renderer's width or height).
class SpriteMask : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // The mask's shape: the sprite's rectangle when set, else size (world units) about pivot.
  SpritePtr sprite;
  Vector2 size{1.0f, 1.0f};
  Vector2 pivot{0.5f, 0.5f};

  Rect bounds() const;
};

}  // namespace engine
