/*
 * Tests the seeded generator, both as the engine's shared stream behind Random and as a separate
 * RandomGenerator. Seeds are fixed, so every run repeats the same draws.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/system/Random.h"
#include "platform/headless/HeadlessHost.h"

using engine::Random;

TEST(Random, TheSameSeedGivesTheSameDrawsInEveryEngine) {
  auto draws = [] {
    // A new engine for each call, so equal lists depend on the seed alone.
    platform::HeadlessHost host;
    Random::SetSeed(1234);
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::Range(-1.0f, 1.0f));
      out.push_back(Random::value());
    }
    return out;
  };
  auto first = draws();
  EXPECT_EQ(first, draws());
  engine::RandomGenerator other(1235);
  EXPECT_NE(other.Range(0, 1000000), engine::RandomGenerator(1234).Range(0, 1000000));
}

TEST(Random, EnginesHaveStreamsOfTheirOwn) {
  platform::HeadlessHost host;
  Random::SetSeed(7);
  int a = Random::Range(0, 1 << 30);
  // Seeding again rewinds the stream, so the next draw must equal a.
  Random::SetSeed(7);
  engine::RandomGenerator local(99);
  local.NextUInt();  // a local generator does not disturb the engine's
  EXPECT_EQ(Random::Range(0, 1 << 30), a);
}

TEST(Random, DrawsStayInTheirRanges) {
  engine::RandomGenerator rng(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // Ints exclude the upper bound, so -3 to 3 gives the seven values counted below; floats may
    // reach theirs.
    int v = rng.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
    float f = rng.Range(2.0f, 2.5f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 2.5f);
    float u = rng.value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    double d = rng.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(rng.Range(5, 5), 5);
  // An empty or reversed int range gives its first argument.
  EXPECT_EQ(rng.Range(5, 2), 5);
  EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
  float reversed = rng.Range(1.0f, -1.0f);
  EXPECT_GE(reversed, -1.0f);
  EXPECT_LE(reversed, 1.0f);
  // This span is 4294967295, too wide for int arithmetic.
  int wide = rng.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}
