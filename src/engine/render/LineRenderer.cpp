/*
 * Turns a list of points into textured quads whose width and colour blend along the line. Draw
 * takes the points in world space from WorldPoints, measures the running length up to each, and
 * uses that length both for the blend and for the texture coordinate along the line. Segments over
 * which the texture repeats are cut at the repeats, so each piece can sample within a single copy
 * of the image.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace engine {
namespace {

// A segment repeats its texture at most this often; more would only burn vertices.
constexpr int kMaxRepeatsPerSegment = 256;

}  // namespace

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<size_t>(std::max(0, count)));
}

// An index outside the current count is ignored; the list grows through SetPositionCount or
// SetPositions.
void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3{};
}

std::vector<Vector2> LineRenderer::WorldPoints() const {
  std::vector<Vector2> out;
  out.reserve(positions_.size() + 1);
  for (const Vector3& p : positions_) out.push_back(useWorldSpace ? p.xy() : transform().TransformPoint(p).xy());
  // Closing needs at least three points; with two, the extra segment would only retrace the first.
  if (loop && out.size() > 2) out.push_back(out.front());
  return out;
}

Rect LineRenderer::bounds() const {
  std::vector<Vector2> pts = WorldPoints();
  if (pts.empty()) {
    Vector3 p = transform().position();
    return {p.x, p.y, 0, 0};
  }
  float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (const Vector2& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // Half the larger width is added on every side, since the line extends that far from its points.
  float pad = std::max(startWidth, endWidth) * 0.5f;
  return {x0 - pad, y0 - pad, x1 - x0 + pad * 2, y1 - y0 + pad * 2};
}

void LineRenderer::Draw(WorldDrawContext& context) {
  std::vector<Vector2> pts = WorldPoints();
  if (pts.size() < 2) return;
  std::vector<float> dist(pts.size(), 0.0f);
  for (size_t i = 1; i < pts.size(); ++i) dist[i] = dist[i - 1] + (pts[i] - pts[i - 1]).Length();
  const float total = dist.back();
  // Points that all coincide have no direction to draw along, and total is a divisor below.
  if (total <= 0) return;

  float vTop = textureOffset.y, vBottom = textureOffset.y + textureScale.y;
  // Moves v by whole repeats, which leaves the pattern unchanged: an offset of 1.25 with scale 0.5
  // gives 1.25 to 1.75, shifted to 0.25 to 0.75.
  float vShift = std::floor(std::min(vTop, vBottom));
  vTop -= vShift;
  vBottom -= vShift;

  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vector2 a = pts[i], b = pts[i + 1];
    float len = dist[i + 1] - dist[i];
    if (len <= 0) continue;
    Vector2 dir = (b - a) / len;
    Vector2 normal{-dir.y, dir.x};
    float base = textureMode == TextureMode::Tile ? 1.0f : 1.0f / total;
    float u0 = dist[i] * base * textureScale.x + textureOffset.x;
    float u1 = dist[i + 1] * base * textureScale.x + textureOffset.x;

    // Split the segment where the texture repeats, so every piece samples inside 0..1.
    float lo = std::min(u0, u1), hi = std::max(u0, u1);
    // Counts the whole texture cells touched: u from 0.75 to 2.5 gives 3 - 0 = 3 pieces, 0.75 to
    // 1, 1 to 2 and 2 to 2.5. A segment that isn't split is one quad with u from 0 to 1.
    int pieces = static_cast<int>(std::ceil(hi) - std::floor(lo));
    bool split = !texture.empty() && pieces >= 1 && pieces <= kMaxRepeatsPerSegment && hi > lo;
    if (!split) pieces = 1;
    for (int p = 0; p < pieces; ++p) {
      float t0 = 0, t1 = 1, uu0 = 0, uu1 = 1;
      if (split) {
        float cell = std::floor(lo) + static_cast<float>(p);
        float cutLo = std::max(lo, cell), cutHi = std::min(hi, cell + 1);
        if (cutHi <= cutLo) continue;
        // Along the segment u may run either way.
        float a0 = u0 < u1 ? cutLo : cutHi, a1 = u0 < u1 ? cutHi : cutLo;
        // Turns the cut back into a fraction of the segment. In the example the first piece ends
        // at t = 0.25 / 1.75, about 0.14. When u falls along the segment, a0 is the higher cut, so
        // t0 still comes before t1.
        t0 = (a0 - u0) / (u1 - u0);
        t1 = (a1 - u0) / (u1 - u0);
        uu0 = a0 - cell;
        uu1 = a1 - cell;
      }
      // Fractions of the whole line, not of the segment, so width and colour run on unbroken
      // across pieces and segments.
      float s0 = (dist[i] + len * t0) / total, s1 = (dist[i] + len * t1) / total;
      Vector2 p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
      float w0 = mathf::LerpUnclamped(startWidth, endWidth, s0) * 0.5f;
      float w1 = mathf::LerpUnclamped(startWidth, endWidth, s1) * 0.5f;
      Color c0 = mathf::Lerp(startColor, endColor, s0), c1 = mathf::Lerp(startColor, endColor, s1);
      const Vertex quad[4] = {{p0 - normal * w0, c0, {uu0, vBottom}},
                              {p1 - normal * w1, c1, {uu1, vBottom}},
                              {p1 + normal * w1, c1, {uu1, vTop}},
                              {p0 + normal * w0, c0, {uu0, vTop}}};
      context.AddQuad(quad, texture);
    }
  }
}

}  // namespace engine
