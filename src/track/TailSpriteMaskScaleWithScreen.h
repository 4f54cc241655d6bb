#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "run/tuning/IScreenPercentagePosition.h"

namespace engine {
class SpriteMask;
}

// The mask under the cats' mouths: a long note's eaten body is drawn only above it. Its top edge
// sits at the cats' height and it reaches past the screen's bottom and sides.
class TailSpriteMaskScaleWithScreen : public engine::Component, public IScreenPercentagePosition {
 public:
  // The mask grows half as much again as the part of the screen below the cats.
  static constexpr float kOversize = 1.5f;

  engine::Ref<engine::SpriteMask> maskRenderer;

  bool WantsUpdate() const override { return false; }
  void SetPosition(float catScreenPercentage) override;
};
