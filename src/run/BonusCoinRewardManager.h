#pragma once

// End-of-song bonus coins.
class BonusCoinRewardManager {
 public:
  // The last bonus coin of the song was eaten; cleared on Home and Restart.
  static inline bool LastCoinCollected = false;
};
