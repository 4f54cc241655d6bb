#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Transform;
}

// Keeps the stand under the cats at the height of the cats' table.
class CharacterStand : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  void UpdatePositionByCharacter(engine::Transform* contactPoint);

 private:
  engine::EventHandle positionHandle_ = 0;
};
