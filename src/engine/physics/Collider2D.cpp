#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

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

Shape2D BoxCollider2D::WorldShape() const {
  // The transform maps the half edges, so parents' rotation and scale turn and stretch the box.
  // The three points go up the parent chain together: one walk and one sine per level, each
  // point computed exactly as Transform::TransformPoint would.
  Vector3 p[3] = {{offset.x, offset.y, 0.0f},
                  {offset.x + size.x * 0.5f, offset.y, 0.0f},
                  {offset.x, offset.y + size.y * 0.5f, 0.0f}};
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const Vector3 scale = t->localScale();
    const Vector3 position = t->localPosition();
    const float degrees = t->localRotation();
    float cosine = 1.0f, sine = 0.0f;
    if (degrees != 0.0f) {
      const float r = degrees * mathf::Deg2Rad;
      cosine = std::cos(r);
      sine = std::sin(r);
    }
    for (Vector3& v : p) {
      Vector3 s = Vector3::Scale(v, scale);
      if (degrees != 0.0f) s = {s.x * cosine - s.y * sine, s.x * sine + s.y * cosine, s.z};
      v = s + position;
    }
  }
  const Vector3 c = p[0];
  const Vector3 ex = p[1] - c;
  const Vector3 ey = p[2] - c;
  return Shape2D::FromHalfEdges(c.xy(), ex.xy(), ey.xy());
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
