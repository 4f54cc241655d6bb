#pragma once

#include "engine/Shared.h"

// The game's adapter for the ad network.
class IronSourceAdapter {
 public:
  // Starts the rewarded-video and banner units once the tutorial song is behind the player.
  static void InitRemainingAdUnits();
  static bool remainingAdUnitsStarted() { return remainingStarted_; }

 private:
  struct State {
    bool remainingStarted_ = false;
  };

 private:
  static constexpr engine::Shared<&State::remainingStarted_> remainingStarted_{};
};
