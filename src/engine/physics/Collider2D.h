#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/physics/Bounds2D.h"
#include "engine/physics/Shape2D.h"

namespace engine {

class Rigidbody2D;

// Base of the 2D colliders. An enabled collider on an active object takes part in trigger
// detection: pairs where at least one side is a trigger send enter, stay and exit to every
// component of both objects. Colliders on the same object or the same body never pair.
class Collider2D : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

  Vector2 offset{0, 0};  // in the object's local space
  bool isTrigger = false;

  // The shape where the transform puts it now (position, rotation and lossy scale).
  virtual Shape2D WorldShape() const = 0;
  Bounds2D bounds() const { return WorldShape().bounds(); }
  bool OverlapPoint(Vector2 worldPoint) const { return WorldShape().Contains(worldPoint); }
  Vector2 ClosestPoint(Vector2 worldPoint) const { return WorldShape().ClosestPoint(worldPoint); }

  // The body on this object or its nearest parent; null for a collider without one.
  Rigidbody2D* attachedRigidbody() const { return body_.Get(); }
  // Whether this collider currently has a trigger contact with other.
  bool IsTouching(const Collider2D& other) const;

 protected:
  Vector3 WorldCenter() const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  void RefreshBody();

  Ref<Rigidbody2D> body_;
  bool registered_ = false;
};

}  // namespace engine
