#pragma once

#include <functional>
#include <limits>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "run/tuning/IScreenPercentagePosition.h"

namespace engine {
class Transform;
}

// Lifts its object to a fraction of the screen height (plus an offset in world units); x and z
// stay where the scene put them.
class DefaultScreenPositionPercentage : public engine::Component, public IScreenPercentagePosition {
 public:
  float offset = 0.0f;
  std::function<void()> onPositionUpdated;

  bool WantsUpdate() const override { return false; }
  void SetPosition(float catScreenPercentage) override;
  // The world y of the main camera's point at that fraction of the screen height.
  static float WorldYAtScreenFraction(float fraction);

 protected:
  virtual void OnPositionUpdated() {}
};

// One on each cat: its table contact point and its shelf follow the cat's height.
class CatScreenPercentage : public DefaultScreenPositionPercentage {
 private:
  struct State {
    engine::Event<engine::Transform*> OnUpdatePosition;
  };

 public:
  // A table contact point moved; the cat stands follow it.
  static constexpr engine::Shared<&State::OnUpdatePosition> OnUpdatePosition{};

  engine::Ref<engine::Transform> tableContactWorldPos;
  engine::Ref<engine::Transform> shelf;
  bool isLeft = false;
  bool invokeUpdate = false;
  float orginalShelfPosition = std::numeric_limits<float>::quiet_NaN();

  void InvokeUpdatePosition();
  engine::Transform* GetTableContactPoint() const { return tableContactWorldPos.Get(); }

 protected:
  void OnPositionUpdated() override;
};

// A shelf under a cat; its outline marks the selected cat in the shop.
class Shelf : public engine::Component {
 public:
  engine::Ref<engine::GameObject> outline;

  bool WantsUpdate() const override { return false; }
  void Awake() override { SetActive(false); }
  void SetActive(bool on);
};
