#pragma once

#include <cstdint>

namespace engine {

// A small seedable generator (xoshiro128** seeded through splitmix64). Its draws are the same on
// every machine for a given seed, so recorded runs and tests repeat exactly.
class RandomGenerator {
 public:
  RandomGenerator();  // seeded from the machine's entropy
  explicit RandomGenerator(std::uint64_t seed) { SetSeed(seed); }

  void SetSeed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  std::uint32_t NextUInt();
  // min <= result < maxExclusive; min when the range is empty.
  int Range(int min, int maxExclusive);
  // min <= result <= maxInclusive (either order of the bounds works).
  float Range(float min, float maxInclusive);
  // 0 <= result <= 1.
  float value();
  // 0 <= result < 1.
  double NextDouble();

 private:
  std::uint64_t seed_ = 0;
  std::uint32_t state_[4] = {};
};

// The engine's one random generator: a service of the current engine, so every engine (and every
// test's host) has its own, seedable stream.
class Random {
 public:
  static int Range(int min, int maxExclusive);
  static float Range(float min, float maxInclusive);
  static float value();
  static void SetSeed(std::uint64_t seed);
  static RandomGenerator& generator();
};

}  // namespace engine
