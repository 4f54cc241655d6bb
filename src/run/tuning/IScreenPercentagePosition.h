#pragma once

// Everything placed at the cats' height: the tuning values hand each one the fraction of the
// screen height (0..1) at which the cats stand.
class IScreenPercentagePosition {
 public:
  virtual ~IScreenPercentagePosition() = default;
  virtual void SetPosition(float catScreenPercentage) = 0;
};
