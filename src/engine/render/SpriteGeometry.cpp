/*
 * Appends triangles for plain, nine-slice and partly filled pictures to a GeometryBuffer. Each
 * builder notes the vertex count before it pushes and offsets its indices by that, so several
 * shapes can share one buffer. Positions run y up while v runs down, so the bottom of a rect pairs
 * with v1 and its top with v0. AddSliced and AddFilled hand over to AddQuad when there is nothing
 * to slice or cut.
 */
#include "engine/render/SpriteGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Interpolates by the point's fraction of the full rect, so a cut shape shows the matching part of
// the picture instead of squeezing all of it in. A rect without width or height uses fraction 0
// rather than dividing by zero.
Vector2 UvAt(const Rect& rect, const UvRect& uv, Vector2 p) {
  float tx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0.0f;
  float ty = rect.height != 0 ? (p.y - rect.y) / rect.height : 0.0f;
  // v runs down while y runs up.
  return {uv.u0 + (uv.u1 - uv.u0) * tx, uv.v1 + (uv.v0 - uv.v1) * ty};
}

void AddVertex(GeometryBuffer& out, const Rect& rect, const UvRect& uv, Vector2 p, Color color) {
  out.vertices.push_back({p, color, UvAt(rect, uv, p)});
}

// The point where a ray from the rect's centre at this angle (radians) leaves the rect.
Vector2 RayToBorder(const Rect& rect, float angle) {
  Vector2 c = rect.center();
  float dx = std::cos(angle), dy = std::sin(angle);
  float hx = rect.width * 0.5f, hy = rect.height * 0.5f;
  // The nearer pair of sides ends the ray. A ray almost parallel to one pair gets a huge distance
  // for it, so the other wins: on a 4 by 2 rect at angle 0, tx is 2 and ty is 1e30, and the point
  // lies 2 right of the centre.
  float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
  float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

Vector2 SpriteGeometry::PixelSize(const SpriteRegion& region, Vector2 textureSize) {
  if (region.pixelRect.width > 0 && region.pixelRect.height > 0) return region.pixelRect.size();
  if (textureSize.x > 0 && textureSize.y > 0) return textureSize;
  return {1, 1};
}

UvRect SpriteGeometry::Uvs(const SpriteRegion& region, Vector2 textureSize) {
  const Rect& r = region.pixelRect;
  if (r.width <= 0 || r.height <= 0 || textureSize.x <= 0 || textureSize.y <= 0) return {};
  return {r.x / textureSize.x, r.y / textureSize.y, r.xMax() / textureSize.x, r.yMax() / textureSize.y};
}

void SpriteGeometry::AddQuad(GeometryBuffer& out, const Rect& r, const UvRect& uv, Color color) {
  int base = static_cast<int>(out.vertices.size());
  out.vertices.push_back({{r.x, r.y}, color, {uv.u0, uv.v1}});
  out.vertices.push_back({{r.xMax(), r.y}, color, {uv.u1, uv.v1}});
  out.vertices.push_back({{r.xMax(), r.yMax()}, color, {uv.u1, uv.v0}});
  out.vertices.push_back({{r.x, r.yMax()}, color, {uv.u0, uv.v0}});
  for (int i : {0, 1, 2, 0, 2, 3}) out.indices.push_back(base + i);
}

void SpriteGeometry::AddSliced(GeometryBuffer& out, const Rect& r, const UvRect& uv, Vector2 pixelSize,
                               const SpriteBorder& border, float borderScale, Color color, bool fillCenter) {
  if (border.IsZero() || pixelSize.x <= 0 || pixelSize.y <= 0) {
    AddQuad(out, r, uv, color);
    return;
  }
  float left = border.left * borderScale, right = border.right * borderScale;
  float bottom = border.bottom * borderScale, top = border.top * borderScale;
  // Borders of 30 and 10 in a rect 20 wide give k = 0.5 and become 15 and 5, leaving the middle
  // column no width instead of a negative one. Only positions shrink; the texture coordinates
  // below still use the full borders.
  if (left + right > r.width && left + right > 0) {
    float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
  const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
  const float us[4] = {uv.u0, uv.u0 + du * border.left / pixelSize.x, uv.u1 - du * border.right / pixelSize.x, uv.u1};
  // v down: the bottom row of the picture is at v1.
  const float vs[4] = {uv.v1, uv.v1 - dv * border.bottom / pixelSize.y, uv.v0 + dv * border.top / pixelSize.y, uv.v0};
  int base = static_cast<int>(out.vertices.size());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) out.vertices.push_back({{xs[x], ys[y]}, color, {us[x], vs[y]}});
  }
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // Cells without area are skipped, but their vertices stay in the buffer, so the index
      // arithmetic holds for the others.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      // Vertices lie in rows of four, so i0 + 1 is the right neighbour, i0 + 4 the one above and
      // i0 + 5 the one diagonally across.
      int i0 = base + y * 4 + x;
      for (int i : {i0, i0 + 1, i0 + 5, i0, i0 + 5, i0 + 4}) out.indices.push_back(i);
    }
  }
}

void SpriteGeometry::AddFilled(GeometryBuffer& out, const Rect& r, const UvRect& uv, Color color, FillMethod method,
                               FillOrigin origin, float amount, bool clockwise) {
  amount = mathf::Clamp01(amount);
  if (amount <= 0.0f) return;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    Rect part = r;
    if (method == FillMethod::Horizontal) {
      part.width = r.width * amount;
      // A rect 10 wide at amount 0.3 keeps 3 units, and from Right they begin at x + 7. Any other
      // origin fills from the left.
      if (origin == FillOrigin::Right) part.x = r.xMax() - part.width;
    } else {
      part.height = r.height * amount;
      if (origin == FillOrigin::Top) part.y = r.yMax() - part.height;
    }
    int base = static_cast<int>(out.vertices.size());
    for (Vector2 p : {Vector2{part.x, part.y}, Vector2{part.xMax(), part.y}, Vector2{part.xMax(), part.yMax()},
                      Vector2{part.x, part.yMax()}}) {
      AddVertex(out, r, uv, p, color);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) out.indices.push_back(base + i);
    return;
  }
  if (amount >= 1.0f) {
    AddQuad(out, r, uv, color);
    return;
  }
  float start = 0.0f;
  switch (origin) {
    // Angles count counter-clockwise from the +x axis, the same convention atan2 uses for the
    // corners below.
    case FillOrigin::Bottom: start = -mathf::Pi * 0.5f; break;
    case FillOrigin::Right: start = 0.0f; break;
    case FillOrigin::Top: start = mathf::Pi * 0.5f; break;
    case FillOrigin::Left: start = mathf::Pi; break;
  }
  const float sweep = amount * 2.0f * mathf::Pi * (clockwise ? -1.0f : 1.0f);
  // Boundary points: the start, every corner passed on the way, the end.
  std::vector<float> angles{start};
  Vector2 c = r.center();
  float cornerAngles[4];
  const Vector2 corners[4] = {{r.xMax(), r.yMax()}, {r.x, r.yMax()}, {r.x, r.y}, {r.xMax(), r.y}};
  for (int i = 0; i < 4; ++i) cornerAngles[i] = std::atan2(corners[i].y - c.y, corners[i].x - c.x);
  std::vector<float> passed;
  // Corners inside the sweep must become points of the outline, or its edge would cut straight
  // across them.
  for (float a : cornerAngles) {
    // Distance from start along the sweep direction, in [0, 2pi).
    float d = clockwise ? start - a : a - start;
    // fmod keeps the sign of its first operand, so a negative remainder needs a full turn added.
    // Counter-clockwise from Left (pi) to a corner at pi/4 gives -3pi/4, which becomes 5pi/4.
    d = std::fmod(d, 2.0f * mathf::Pi);
    if (d < 0) d += 2.0f * mathf::Pi;
    if (d > 0 && d < std::fabs(sweep)) passed.push_back(d);
  }
  std::sort(passed.begin(), passed.end());
  for (float d : passed) angles.push_back(clockwise ? start - d : start + d);
  angles.push_back(start + sweep);
  int base = static_cast<int>(out.vertices.size());
  AddVertex(out, r, uv, c, color);
  for (float a : angles) AddVertex(out, r, uv, RayToBorder(r, a), color);
  // A triangle fan around the centre vertex at base: n outline points give n - 1 triangles. On a
  // square, a quarter sweep from Top passes one corner, so three points make two triangles.
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    out.indices.push_back(base);
    out.indices.push_back(base + 1 + static_cast<int>(i));
    out.indices.push_back(base + 2 + static_cast<int>(i));
  }
}

Rect SpriteGeometry::PreserveAspect(const Rect& r, Vector2 size) {
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float pictureAspect = size.x / size.y;
  float rectAspect = r.width / r.height;
  Rect out = r;
  // A 200 by 100 picture in a 100 by 100 rect has aspect 2 against 1, so the width stays, the
  // height becomes 50 and y moves up by 25.
  if (pictureAspect > rectAspect) {
    out.height = r.width / pictureAspect;
    out.y = r.y + (r.height - out.height) * 0.5f;
  } else {
    out.width = r.height * pictureAspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
  }
  return out;
}

}  // namespace engine
