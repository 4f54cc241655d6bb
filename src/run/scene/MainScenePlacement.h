#pragma once

#include "engine/Object.h"

struct GameplayRig;
struct TrackRig;
class CatScreenPercentage;

// Puts the main scene's cats, shelves, sync bar and floor line at the cats' screen height, so
// they stand alike on every screen shape.
struct MainScenePlacement {
  engine::Ref<CatScreenPercentage> leftCat;
  engine::Ref<CatScreenPercentage> rightCat;

  // The cats of a 9:16 screen stand where they are drawn for: this far below the plain height.
  static constexpr float kCatHeightOffset = -0.8222f;
  // The widths the line pictures are drawn for; wider views stretch them to reach both edges.
  static constexpr float kLinePictureWidth = 10.8f;

  static MainScenePlacement Place(const TrackRig& track, const GameplayRig& run);
};
