#pragma once

// The game's adapter for the ad network.
class IronSourceAdapter {
 public:
  // Starts the rewarded-video and banner units once the tutorial song is behind the player.
  static void InitRemainingAdUnits();
  static bool remainingAdUnitsStarted() { return remainingStarted_; }
  static void ResetForTests() { remainingStarted_ = false; }

 private:
  static inline bool remainingStarted_ = false;
};
