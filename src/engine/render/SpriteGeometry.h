#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// Border widths of a nine-slice picture, in texture pixels.
struct SpriteBorder {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
  constexpr bool operator==(const SpriteBorder&) const = default;
};

// A picture cut from a texture: the texture's resource path, an optional pixel rectangle inside it
// (measured from the texture's top-left corner, y down, as image files are; empty is the whole
// texture) and the nine-slice border.
struct SpriteRegion {
  std::string texture;
  Rect pixelRect;
  SpriteBorder border;
  float pixelsPerUnit = 100.0f;

  bool empty() const { return texture.empty(); }
  bool operator==(const SpriteRegion&) const = default;
};

// Texture coordinates of a region: u right, v down from the texture's top edge.
struct UvRect {
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 1.0f;
  float v1 = 1.0f;
};

// Vertices and triangle indices (relative to the vertices) built in some local space.
struct GeometryBuffer {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// Builders for the shapes images and sprites share: plain quads, nine-slice and filled pictures.
// Positions are y up; each builder appends to the buffer.
class SpriteGeometry {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Where a fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 any of four.
  enum class FillOrigin { Bottom, Right, Top, Left };

  // The region's pixel size and texture coordinates; textureSize zero means unknown (then the
  // region's own rectangle, or 1x1, counts as the whole texture).
  static Vector2 PixelSize(const SpriteRegion& region, Vector2 textureSize);
  static UvRect Uvs(const SpriteRegion& region, Vector2 textureSize);

  static void AddQuad(GeometryBuffer& out, const Rect& rect, const UvRect& uv, Color color);
  // Corners keep their border size (scaled by borderScale) and the middle stretches; borders
  // wider than the rect shrink in proportion.
  static void AddSliced(GeometryBuffer& out, const Rect& rect, const UvRect& uv, Vector2 pixelSize,
                        const SpriteBorder& border, float borderScale, Color color, bool fillCenter = true);
  static void AddFilled(GeometryBuffer& out, const Rect& rect, const UvRect& uv, Color color, FillMethod method,
                        FillOrigin origin, float amount, bool clockwise);
  // The largest rect of the picture's aspect inside rect, centred.
  static Rect PreserveAspect(const Rect& rect, Vector2 pictureSize);
};

}  // namespace engine
