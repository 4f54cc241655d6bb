#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/input/Input.h"

class CatMovement;
namespace engine {
class RectTransform;
}

// A second touch path: every frame, while newMovement is on, it assigns the raw touches to the
// left and the right cat by the half of the screen they lie in. The cats are still steered by
// the steering areas' events; nothing reads these assignments yet.
class InputManager : public engine::Component {
 private:
  struct State {
    engine::Ref<InputManager> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  // Set by the scene.
  bool newMovement = false;
  engine::Ref<CatMovement> leftCatMovement;
  engine::Ref<CatMovement> rightCatMovement;
  // The rectangle of the left half; found from the left steering area when not set.
  engine::Ref<engine::RectTransform> firstTouchArea_left;

  // The touch assigned to each cat, refreshed from the frame's touches; empty when none.
  std::optional<engine::Touch> leftCatTouch;
  std::optional<engine::Touch> rightCatTouch;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Assigns this frame's touches; Update calls it.
  void AssignTouches(const std::vector<engine::Touch>& touches);

 private:
  bool InLeftArea(engine::Vector2 screenPosition) const;
};
