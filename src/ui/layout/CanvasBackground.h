#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"

// The single background canvas, drawn through the main camera. A second one removes itself.
class CanvasBackground : public engine::Component {
 private:
  struct State {
    engine::Ref<CanvasBackground> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnDestroy() override;
};
