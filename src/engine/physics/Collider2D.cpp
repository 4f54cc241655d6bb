#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void Collider2D::OnEnable() {
  RefreshBody();
  Engine::Current().Get<PhysicsWorld>().Register(this);
}

void Collider2D::OnDisable() {
  Engine* e = Engine::TryCurrent();
  if (PhysicsWorld* world = e ? e->Find<PhysicsWorld>() : nullptr) world->Unregister(this);
}

void Collider2D::OnTransformParentChanged() {
  RefreshBody();
}

void Collider2D::RefreshBody() {
  body_.Reset();
  for (GameObject* g = gameObject(); g; g = g->parent()) {
    for (Rigidbody2D* rb : g->GetComponents<Rigidbody2D>()) {
      if (rb->isActiveAndEnabled()) {
        body_ = rb;
        return;
      }
    }
  }
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  Engine* e = Engine::TryCurrent();
  PhysicsWorld* world = e ? e->Find<PhysicsWorld>() : nullptr;
  return world && world->HasContact(*this, other);
}

Vector3 Collider2D::WorldCenter() const {
  return transform().TransformPoint({offset.x, offset.y, 0.0f});
}

namespace {

// One parent level applied to the three points: scale, turn, move, each point computed exactly
// as Transform::TransformPoint would (depth left out: it never reaches x or y).
template <class Points>
[[gnu::always_inline]] inline void ApplyLevel(float x, float y, float degrees, float scaleX, float scaleY, Points& p) {
  float sx0 = p.x0 * scaleX, sy0 = p.y0 * scaleY;
  float sx1 = p.x1 * scaleX, sy1 = p.y1 * scaleY;
  float sx2 = p.x2 * scaleX, sy2 = p.y2 * scaleY;
  if (degrees != 0.0f) {
    const float r = degrees * mathf::Deg2Rad;
    const float cosine = std::cos(r);
    const float sine = std::sin(r);
    auto turn = [cosine, sine](float& sx, float& sy) {
      const float tx = sx * cosine - sy * sine;
      const float ty = sx * sine + sy * cosine;
      sx = tx;
      sy = ty;
    };
    turn(sx0, sy0);
    turn(sx1, sy1);
    turn(sx2, sy2);
  }
  p = {sx0 + x, sy0 + y, sx1 + x, sy1 + y, sx2 + x, sy2 + y};
}

}  // namespace

Shape2D BoxCollider2D::WorldShape() const {
  // The transform maps the half edges, so parents' rotation and scale turn and stretch the box.
  // The three points go up the parent chain together: one walk and one sine per level. Inputs
  // are compared bit for bit, and the work starts again from the first level that differs.
  const bool sameBox = cache_.depth >= 0 && std::memcmp(&cache_.offset, &offset, sizeof offset) == 0 &&
                       std::memcmp(&cache_.size, &size, sizeof size) == 0;
  int firstChange = sameBox ? -1 : 0;
  int depth = 0;
  // Up through the objects, whose transforms are at hand without a call per level.
  const GameObject* g = gameObject();
  for (; g && depth < kCachedLevels; g = g->parent(), ++depth) {
    const Transform& t = g->transform();
    const Vector3 position = t.localPosition();
    const Vector3 scale = t.localScale();
    const Level l{position.x, position.y, t.localRotation(), scale.x, scale.y};
    Level& kept = cache_.levels[static_cast<size_t>(depth)];
    if (firstChange < 0 && std::memcmp(&l, &kept, sizeof l) != 0) firstChange = depth;
    if (firstChange >= 0) kept = l;
  }
  const bool fits = g == nullptr;
  // The points after each level hold only up to the kept depth; levels past it were compared
  // with what an older, deeper chain left there.
  const int start = std::min(firstChange >= 0 ? firstChange : depth, std::max(cache_.depth, 0));
  if (fits && start == depth && cache_.depth == depth) return cache_.shape;
  Points p = start == 0
                 ? Points{offset.x, offset.y, offset.x + size.x * 0.5f, offset.y, offset.x, offset.y + size.y * 0.5f}
                 : cache_.after[static_cast<size_t>(start - 1)];
  for (int i = start; i < depth; ++i) {
    const Level& l = cache_.levels[static_cast<size_t>(i)];
    ApplyLevel(l.x, l.y, l.degrees, l.scaleX, l.scaleY, p);
    cache_.after[static_cast<size_t>(i)] = p;
  }
  for (; g; g = g->parent()) {
    const Transform& t = g->transform();
    const Vector3 position = t.localPosition();
    const Vector3 scale = t.localScale();
    ApplyLevel(position.x, position.y, t.localRotation(), scale.x, scale.y, p);
  }
  const Vector2 c{p.x0, p.y0};
  const Shape2D shape = Shape2D::FromHalfEdges(c, Vector2{p.x1, p.y1} - c, Vector2{p.x2, p.y2} - c);
  cache_.depth = fits ? depth : -1;
  cache_.offset = offset;
  cache_.size = size;
  cache_.shape = shape;
  return shape;
}

Shape2D CircleCollider2D::WorldShape() const {
  Vector3 scale = transform().lossyScale();
  return Shape2D::Circle(WorldCenter().xy(), radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

void Rigidbody2D::OnEnable() {
  RefreshColliders();
}

void Rigidbody2D::OnDisable() {
  RefreshColliders();
}

void Rigidbody2D::RefreshColliders() {
  for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>(true)) c->RefreshBody();
}

Vector2 Rigidbody2D::position() const {
  return transform().position().xy();
}

void Rigidbody2D::MovePosition(Vector2 worldPosition) {
  Vector3 p = transform().position();
  transform().SetPosition({worldPosition.x, worldPosition.y, p.z});
}

}  // namespace engine
