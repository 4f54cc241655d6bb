#pragma once

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

// Draws a sprite at its transform (position, rotation, scale), tinted by color.
class SpriteRenderer final : public WorldRenderer {
 public:
  SpritePtr sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // The world size drawn: the sprite's, or one unit square while its texture size is unknown
  // (a missing texture still shows its placeholder).
  Vector2 DrawSize() const;
  Rect bounds() const override;
  void Draw(WorldDrawContext& context) override;

 private:
  void WorldCorners(Vector2 out[4]) const;
};

}  // namespace engine
