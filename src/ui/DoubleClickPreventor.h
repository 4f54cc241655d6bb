#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

// Blocks a control for a short time after each click, for controls without a ButtonBase.
class DoubleClickPreventor : public engine::Component {
 public:
  // Real seconds the control stays blocked.
  float duration = 0.5f;
  // The button on this object, found when created.
  engine::Ref<engine::Button> button;
  // A second control of the same object, set by the scene; both are blocked and freed together.
  engine::Ref<engine::Button> leanButton;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  void OnControlClick(engine::Button& control);
};
