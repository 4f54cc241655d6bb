/*
 * Builds boxes and circles together with their bounds, and does the geometry for them:
 * containment, closest point, overlap and the sweep of a box. Boxes known to be axis aligned are
 * compared by their bounds alone; turned ones are compared by their shadows on the side directions
 * of both boxes. The casts work along a unit direction and look for the first travel distance at
 * which the shapes meet. Boxes that merely share an edge do not overlap, whereas Contains counts
 * the edge as inside.
 */
#include "engine/physics/Shape2D.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

float Dot(Vector2 a, Vector2 b) {
  return a.x * b.x + a.y * b.y;
}

// Half the length of a box's shadow on the axis n.
float ProjectedRadius(const Shape2D& box, Vector2 n) {
  // Needs n of unit length. Half sizes 3 and 1 on unturned axes, with n = (0.6, 0.8), give 3 * 0.6
  // + 1 * 0.8 = 2.6.
  return box.half.x * std::fabs(Dot(box.axisX, n)) + box.half.y * std::fabs(Dot(box.axisY, n));
}

// Entry distance of a ray into an axis-aligned box at the origin; 0 when it starts inside.
std::optional<float> RayIntoBox(Vector2 origin, Vector2 dir, Vector2 half) {
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  const float o[2] = {origin.x, origin.y};
  const float d[2] = {dir.x, dir.y};
  const float h[2] = {half.x, half.y};
  // Each axis gives the span of travel spent between its two sides, and the ray is in the box
  // where both spans overlap. From x = -5 going right at speed 1 with half size 2, the span is 3
  // to 7.
  for (int i = 0; i < 2; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      // Running parallel to these sides, the ray stays outside them or on their edge for good.
      if (o[i] <= -h[i] || o[i] >= h[i]) return std::nullopt;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tEnter = std::max(tEnter, t1);
    tExit = std::min(tExit, t2);
  }
  // Either the spans never meet, or the box lies wholly behind the start.
  if (tEnter >= tExit || tExit <= 0.0f) return std::nullopt;
  return std::max(0.0f, tEnter);
}

std::optional<float> RayIntoCircle(Vector2 origin, Vector2 dir, Vector2 centre, float radius) {
  Vector2 m = origin - centre;
  float b = Dot(m, dir);
  float c = Dot(m, m) - radius * radius;
  // Starting in the circle or on its rim counts as a hit at once.
  if (c <= 0.0f) return 0.0f;
  float a = Dot(dir, dir);
  float disc = b * b - a * c;
  // Moving away, missing or just grazing the circle is no hit. From 5 left of the centre with
  // radius 2 and a unit direction, b = -5, c = 21 and disc = 4, so the entry is at 5 - 2 = 3.
  if (b > 0.0f || disc <= 0.0f) return std::nullopt;
  return (-b - std::sqrt(disc)) / a;
}

std::optional<ShapeCastHit> CastBoxAgainstBox(const Shape2D& m, Vector2 d, float maxDistance, const Shape2D& t) {
  const Vector2 axes[4] = {m.axisX, m.axisY, t.axisX, t.axisY};
  Vector2 offset = t.center - m.center;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  Vector2 normal = -d;
  // The boxes overlap only while their shadows do on all four axes, so the hit comes at the latest
  // entry, provided it is before the earliest exit.
  for (const Vector2& n : axes) {
    float s = Dot(offset, n);
    float reach = ProjectedRadius(m, n) + ProjectedRadius(t, n);
    float v = Dot(d, n);
    if (std::fabs(v) < 1e-9f) {
      // No movement along this axis, so a gap here never closes.
      if (std::fabs(s) >= reach) return std::nullopt;
      continue;
    }
    float t1 = (s - reach) / v;
    float t2 = (s + reach) / v;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) {
      tEnter = t1;
      // The axis whose shadows meet last is the side that is struck; the sign turns the normal
      // against the movement.
      normal = v > 0 ? -n : n;
    }
    tExit = std::min(tExit, t2);
  }
  if (tEnter >= tExit || tExit <= 0.0f || tEnter > maxDistance) return std::nullopt;
  // Already overlapping at the start, so no side was struck and the normal just faces back along
  // the cast.
  if (tEnter <= 0.0f) return ShapeCastHit{0.0f, -d};
  return ShapeCastHit{tEnter, normal};
}

std::optional<ShapeCastHit> CastBoxAgainstCircle(const Shape2D& m, Vector2 d, float maxDistance, const Shape2D& c) {
  // In the box's frame the circle comes toward a still box: a ray against the box grown by the radius.
  Vector2 rel = c.center - m.center;
  Vector2 origin{Dot(rel, m.axisX), Dot(rel, m.axisY)};
  // Negated because the circle is the one that moves in this frame.
  Vector2 dir{-Dot(d, m.axisX), -Dot(d, m.axisY)};
  const float r = c.radius;
  const Vector2 h = m.half;
  std::optional<float> best;
  auto consider = [&](std::optional<float> t) {
    if (t && (!best || *t < *best)) best = t;
  };
  // The grown box has rounded corners: two rectangles, each widened on one axis, and a circle at
  // each corner cover it exactly. The smallest entry among the six is the first contact.
  consider(RayIntoBox(origin, dir, {h.x + r, h.y}));
  consider(RayIntoBox(origin, dir, {h.x, h.y + r}));
  for (Vector2 corner : {Vector2{h.x, h.y}, Vector2{-h.x, h.y}, Vector2{h.x, -h.y}, Vector2{-h.x, -h.y}}) {
    consider(RayIntoCircle(origin, dir, corner, r));
  }
  if (!best || *best > maxDistance) return std::nullopt;
  if (*best <= 0.0f) return ShapeCastHit{0.0f, -d};
  Vector2 p = origin + dir * *best;
  // The box's nearest point to the circle's centre at the hit. From the centre toward it is the
  // circle's outward normal there, which is then turned back to world axes.
  Vector2 q{mathf::Clamp(p.x, -h.x, h.x), mathf::Clamp(p.y, -h.y, h.y)};
  Vector2 n = q - p;
  float len = n.Length();
  n = len > 1e-9f ? n / len : Vector2{-dir.x, -dir.y};
  return ShapeCastHit{*best, m.axisX * n.x + m.axisY * n.y};
}

// The box's bounds from its centre, half sizes and axes.
[[gnu::always_inline]] inline void SetBounds(Shape2D& s) {
  // Absolute values make each side add to the extent whichever way its axis points.
  const Vector2 ext{std::fabs(s.axisX.x) * s.half.x + std::fabs(s.axisY.x) * s.half.y,
                    std::fabs(s.axisX.y) * s.half.x + std::fabs(s.axisY.y) * s.half.y};
  s.min = s.center - ext;
  s.max = s.center + ext;
}

// Box() for a box that is not turned, written out so the common case makes no call.
[[gnu::always_inline]] inline Shape2D UnturnedBox(Vector2 center, Vector2 size) {
  Shape2D s;
  s.kind = Shape2D::Kind::Box;
  s.center = center;
  s.half = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  s.axisAligned = true;
  SetBounds(s);
  return s;
}

}  // namespace

Shape2D Shape2D::Box(Vector2 center, Vector2 size, float degrees) {
  if (degrees == 0.0f) return UnturnedBox(center, size);
  Shape2D s;
  s.kind = Kind::Box;
  s.center = center;
  s.half = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  // Whole turns such as 360 or -720 keep the default axes, free of the rounding that sine and
  // cosine would bring.
  float turn = std::fmod(degrees, 360.0f);
  s.axisAligned = turn == 0.0f;
  if (!s.axisAligned) {
    float r = degrees * mathf::Deg2Rad;
    float c = std::cos(r), sn = std::sin(r);
    s.axisX = {c, sn};
    s.axisY = {-sn, c};
  }
  SetBounds(s);
  return s;
}

Shape2D Shape2D::FromHalfEdges(Vector2 center, Vector2 halfX, Vector2 halfY) {
  float lx = halfX.Length();
  float ly = halfY.Length();
  if (lx < 1e-12f) return Box(center, {0, ly * 2.0f}, 0.0f);
  Vector2 ax = halfX / lx;
  if (std::fabs(ax.y) < 1e-6f && ax.x > 0) return UnturnedBox(center, {lx * 2.0f, ly * 2.0f});
  Shape2D s;
  s.kind = Kind::Box;
  s.center = center;
  s.half = {lx, ly};
  s.axisX = ax;
  // Built square to axisX; halfY gives only its length, so a sheared pair of edges still yields a
  // rectangle.
  s.axisY = {-ax.y, ax.x};
  s.axisAligned = std::fabs(ax.y) < 1e-6f || std::fabs(ax.x) < 1e-6f;
  // A quarter turn is stored as an unturned box with its sides swapped: halfX (0, 3) and halfY
  // (-1, 0) become size 2 by 6.
  if (s.axisAligned) return Box(center, std::fabs(ax.x) > 0.5f ? Vector2{lx * 2, ly * 2} : Vector2{ly * 2, lx * 2}, 0);
  SetBounds(s);
  return s;
}

Shape2D Shape2D::Circle(Vector2 center, float radius) {
  Shape2D s;
  s.kind = Kind::Circle;
  s.center = center;
  s.radius = std::fabs(radius);
  s.min = center - Vector2{s.radius, s.radius};
  s.max = center + Vector2{s.radius, s.radius};
  return s;
}

bool Shape2D::Contains(Vector2 p) const {
  Vector2 rel = p - center;
  if (kind == Kind::Circle) return Dot(rel, rel) <= radius * radius;
  return std::fabs(Dot(rel, axisX)) <= half.x && std::fabs(Dot(rel, axisY)) <= half.y;
}

Vector2 Shape2D::ClosestPoint(Vector2 p) const {
  Vector2 rel = p - center;
  if (kind == Kind::Circle) {
    float len = rel.Length();
    // Also keeps a point at the very centre from dividing by a zero length.
    if (len <= radius) return p;
    return center + rel * (radius / len);
  }
  // Clamping in the box's own axes leaves an inside point where it is, apart from rounding.
  float lx = mathf::Clamp(Dot(rel, axisX), -half.x, half.x);
  float ly = mathf::Clamp(Dot(rel, axisY), -half.y, half.y);
  return center + axisX * lx + axisY * ly;
}

bool ShapesOverlap(const Shape2D& a, const Shape2D& b) {
  using Kind = Shape2D::Kind;
  if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
    Vector2 d = b.center - a.center;
    float r = a.radius + b.radius;
    // Strict, so touching is not overlap: radii 1 and 2 with centres 3 apart compare 9 < 9.
    return Dot(d, d) < r * r;
  }
  // Swapped so that the box comes first; b is a box here, so this recurses only once.
  if (a.kind == Kind::Circle) return ShapesOverlap(b, a);
  if (b.kind == Kind::Circle) {
    if (a.Contains(b.center)) return true;
    Vector2 d = a.ClosestPoint(b.center) - b.center;
    return Dot(d, d) < b.radius * b.radius;
  }
  if (a.axisAligned && b.axisAligned) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  }
  Vector2 offset = b.center - a.center;
  for (const Vector2& n : {a.axisX, a.axisY, b.axisX, b.axisY}) {
    // One axis with a gap between the shadows proves the boxes apart; only when all four lack one
    // do they overlap.
    if (std::fabs(Dot(offset, n)) >= ProjectedRadius(a, n) + ProjectedRadius(b, n)) return false;
  }
  return true;
}

std::optional<ShapeCastHit> CastBox(const Shape2D& moving, Vector2 direction, float maxDistance,
                                    const Shape2D& target) {
  float len = direction.Length();
  if (len < 1e-9f || maxDistance < 0.0f) return std::nullopt;
  // Normalised, so distances come out in world units however long the direction given. The moving
  // shape is treated as a box without checking its kind.
  Vector2 d = direction / len;
  if (target.kind == Shape2D::Kind::Circle) return CastBoxAgainstCircle(moving, d, maxDistance, target);
  return CastBoxAgainstBox(moving, d, maxDistance, target);
}

}  // namespace engine
