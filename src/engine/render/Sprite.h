#pragma once

#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {

class Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;

// A region of a texture and how it maps to world units. The texture is a resource path under
// assets/Resources (with or without ".png").
class Sprite {
 public:
  // An empty rect means the whole texture, resolved through the backend when first needed.
  static SpritePtr Create(std::string texture, Rect pixelRect = {}, Vector2 pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100.0f, SpriteBorder border = {});

  std::string name;
  std::string texture;
  // Pixels in the texture, measured from its top-left corner (as image editors show it).
  Rect rect;
  // 0..1 across the rect from its bottom-left corner.
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  SpriteBorder border;

  // The rect, or the whole texture when the rect is empty; zero when the size is unknown.
  Rect PixelRect() const;
  Vector2 TextureSize() const;
  // Size in world units at scale 1.
  Vector2 WorldSize() const;
  // Texture coordinates of the rect's top-left (min) and bottom-right (max) corners.
  void Uvs(Vector2& uvMin, Vector2& uvMax) const;

 private:
  mutable Vector2 textureSize_;
};

}  // namespace engine
