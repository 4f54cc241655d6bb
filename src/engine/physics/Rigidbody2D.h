#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Marks the colliders on this object and below it as one moving body. Only kinematic bodies are
// simulated: they go where their transform is put and never respond to contacts.
class Rigidbody2D : public Component {
 public:
  enum class BodyType { Dynamic, Kinematic, Static };

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  BodyType bodyType = BodyType::Kinematic;
  // A body that is not simulated takes its colliders out of detection.
  bool simulated = true;

  Vector2 position() const;
  void MovePosition(Vector2 worldPosition);

 private:
  void RefreshColliders();
};

}  // namespace engine
