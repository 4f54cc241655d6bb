/*
 * Turns a texture region into world size and texture coordinates. An empty rect makes PixelRect,
 * and through it WorldSize, fall back on TextureSize, which remembers a known size in a mutable
 * member, so these const calls can write to the sprite.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Renderer.h"

namespace engine {

SpritePtr Sprite::Create(std::string texture, Rect pixelRect, Vector2 pivot, float pixelsPerUnit, SpriteBorder border) {
  auto s = std::make_shared<Sprite>();
  s->name = texture;
  s->texture = std::move(texture);
  s->rect = pixelRect;
  s->pivot = pivot;
  // WorldSize divides by this, so zero or less becomes 100.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  s->border = border;
  return s;
}

Vector2 Sprite::TextureSize() const {
  // Only a known size is kept: a sprite made before the backend came up asks again later.
  if (textureSize_.x <= 0 || textureSize_.y <= 0) textureSize_ = Renderer::TextureSize(texture);
  return textureSize_;
}

Rect Sprite::PixelRect() const {
  if (rect.width > 0 && rect.height > 0) return rect;
  Vector2 size = TextureSize();
  return {0, 0, size.x, size.y};
}

Vector2 Sprite::WorldSize() const {
  Rect r = PixelRect();
  return {r.width / pixelsPerUnit, r.height / pixelsPerUnit};
}

void Sprite::Uvs(Vector2& uvMin, Vector2& uvMax) const {
  Vector2 size = TextureSize();
  if (rect.width <= 0 || rect.height <= 0 || size.x <= 0 || size.y <= 0) {
    uvMin = {0, 0};
    uvMax = {1, 1};
    return;
  }
  // A rect 32 pixels wide at x 64 in a 128 pixel texture spans u 0.5 to 0.75.
  uvMin = {rect.x / size.x, rect.y / size.y};
  uvMax = {rect.xMax() / size.x, rect.yMax() / size.y};
}

}  // namespace engine
