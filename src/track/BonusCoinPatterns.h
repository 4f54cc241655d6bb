#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

// The bonus-coin patterns that fall after the last note, built as the editor would have stored
// them: a root with a BonusCoinPattern, a left and a right half, and coins tagged "BonusCoin"
// that know their lane. The coin picture is a placeholder until the real art is in the assets.
struct BonusCoinPatterns {
  static constexpr const char* kTutorial = "Track/CoinPattern/Tutorial";
  static constexpr const char* kRows = "Track/CoinPattern/Rows";
  static constexpr const char* kZigzag = "Track/CoinPattern/Zigzag";
  static constexpr const char* kCoinPicture = "Sprites/Square";
  static constexpr const char* kCoinTag = "BonusCoin";
  static constexpr float kCoinSize = 0.6f;
  // World units between two rows of coins: a little over a tenth of a second of fall.
  static constexpr float kRowSpacing = 1.0f;

  static void RegisterTemplates();
  // The templates a song may get outside the tutorial.
  static std::vector<std::string> NormalPatterns() { return {kRows, kZigzag}; }
};
