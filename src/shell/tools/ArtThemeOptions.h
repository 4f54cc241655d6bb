#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Dropdown;
}

// A theme drop-down for artists that only logs the chosen index.
class ArtThemeOptions : public engine::Component {
 public:
  engine::Ref<engine::Dropdown> dropdown;

  void Start() override;
  bool WantsUpdate() const override { return false; }
  void OnValueChanged(int index);
};
