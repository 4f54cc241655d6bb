#pragma once

#include "engine/Component.h"

// Marks the scene object that holds a theme's component assets; it has no behaviour.
class ListThemeAsset : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
};
