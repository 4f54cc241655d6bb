/*
 * Converts between local and world space for a 2D-style hierarchy: position and scale have three
 * components, rotation is a single angle in degrees about z. Only local values are stored; world
 * values are worked out on each call by recursing through the parents, so they need no refresh
 * after a change but cost more with depth. The hierarchy itself belongs to GameObject, and parent,
 * child and sibling calls are passed on to it.
 */
#include "engine/Transform.h"

#include <cmath>
#include <sstream>

#include "engine/GameObject.h"

namespace engine {
namespace {

// Turns x towards y for positive angles, so (1, 0) by 90 degrees becomes (0, 1); z is untouched.
Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? &p->transform() : nullptr;
}

// Scales, rotates, then translates, and hands the result to the parent. With scale 2, rotation 90
// and position (5, 0), the point (1, 0) goes to (2, 0), (0, 2) and finally (5, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = Rotate(Vector3::Scale(local, localScale_), localRotation_) + localPosition_;
  Transform* up = parent();
  return up ? up->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse: the outermost ancestor first, then translation, rotation and
// scale. An axis with zero scale cannot be inverted and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Transform* up = parent();
  Vector3 p = up ? up->InverseTransformPoint(world) : world;
  p = Rotate(p - localPosition_, -localRotation_);
  return {localScale_.x != 0 ? p.x / localScale_.x : 0.0f, localScale_.y != 0 ? p.y / localScale_.y : 0.0f,
          localScale_.z != 0 ? p.z / localScale_.z : 0.0f};
}

// Subtracting the transformed origin cancels the translations and leaves rotation and scale.
Vector3 Transform::TransformVector(Vector3 local) const {
  return TransformPoint(local) - TransformPoint({0, 0, 0});
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  return InverseTransformPoint(world) - InverseTransformPoint({0, 0, 0});
}

// localPosition_ is expressed in the parent's space, so the conversion starts at the parent and
// leaves out this object's own rotation and scale.
Vector3 Transform::position() const {
  Transform* up = parent();
  return up ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  Transform* up = parent();
  localPosition_ = up ? up->InverseTransformPoint(world) : world;
}

// Sums the angles up the chain without wrapping: 270 under 180 reads as 450.
float Transform::rotation() const {
  Transform* up = parent();
  return localRotation_ + (up ? up->rotation() : 0.0f);
}

void Transform::SetRotation(float worldDegrees) {
  Transform* up = parent();
  localRotation_ = worldDegrees - (up ? up->rotation() : 0.0f);
}

// Multiplies scales per axis and ignores rotation, so under a rotated, unevenly scaled hierarchy
// it does not describe the full world shape.
Vector3 Transform::lossyScale() const {
  Transform* up = parent();
  return up ? Vector3::Scale(up->lossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  gameObject()->SetParent(newParent ? newParent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const {
  return gameObject()->childCount();
}

Transform* Transform::GetChild(int index) const {
  GameObject* c = gameObject()->GetChild(index);
  return c ? &c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
  return gameObject()->GetSiblingIndex();
}
void Transform::SetSiblingIndex(int index) {
  gameObject()->SetSiblingIndex(index);
}
void Transform::SetAsFirstSibling() {
  gameObject()->SetSiblingIndex(0);
}
void Transform::SetAsLastSibling() {
  // An index far beyond any realistic number of children.
  gameObject()->SetSiblingIndex(1 << 30);
}

// Walks down one child name per '/' segment, taking the first match among direct children and
// never backtracking to a later sibling of the same name. An empty path has no segments and gives
// null, as does a missing name.
Transform* Transform::Find(const std::string& path) const {
  const GameObject* current = gameObject();
  std::stringstream ss(path);
  std::string part;
  while (std::getline(ss, part, '/')) {
    GameObject* next = nullptr;
    for (int i = 0; i < current->childCount(); ++i) {
      if (current->GetChild(i)->name() == part) {
        next = current->GetChild(i);
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return current == gameObject() ? nullptr : &const_cast<GameObject*>(current)->transform();
}

}  // namespace engine
