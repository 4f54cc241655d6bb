#pragma once

#include "engine/Component.h"

// Marks the end-of-song bonus bar: the cat that eats it shows its basket.
class BasketAnimBar : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
};
