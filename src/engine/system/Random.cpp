/*
 * Produces repeatable random numbers from one 64-bit seed, which is stretched into four 32-bit
 * state words that NextUInt steps. The other draws are built on NextUInt, so they share one stream
 * and the order of calls decides the values. An empty integer range uses up no draw, while
 * NextDouble uses two. The static calls pass on to the current engine's generator.
 */
#include "engine/system/Random.h"

#include <random>

#include "engine/Engine.h"

namespace engine {

namespace {

// Moves x on through the reference, so calling it twice gives two different words.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// k must lie between 1 and 31, as shifting a 32-bit value by 32 is undefined.
std::uint32_t RotateLeft(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

}  // namespace

RandomGenerator::RandomGenerator() {
  std::random_device device;
  SetSeed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

void RandomGenerator::SetSeed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x);
  std::uint64_t b = SplitMix(x);
  state_[0] = static_cast<std::uint32_t>(a);
  state_[1] = static_cast<std::uint32_t>(a >> 32);
  state_[2] = static_cast<std::uint32_t>(b);
  state_[3] = static_cast<std::uint32_t>(b >> 32);
  // Shifts and xors can never leave an all-zero state, so one bit is forced on.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint32_t RandomGenerator::NextUInt() {
  // Taken from the state before it is stepped.
  std::uint32_t result = RotateLeft(state_[1] * 5, 7) * 9;
  std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

int RandomGenerator::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, because the distance between two ints can overflow an int. With a
  // span of 6, a draw of 0x80000000 scales to 3.
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Multiply-shift maps 32 random bits onto the span without a division.
  std::uint64_t scaled = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(scaled));
}

float RandomGenerator::value() {
  // A float holds 24-bit integers exactly, and dividing by the largest of them makes 1 reachable.
  return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::Range(float min, float maxInclusive) {
  float t = value();
  float result = min + (maxInclusive - min) * t;
  // Rounding must not carry a draw past the bounds.
  float lo = min < maxInclusive ? min : maxInclusive;
  float hi = min < maxInclusive ? maxInclusive : min;
  return result < lo ? lo : (result > hi ? hi : result);
}

double RandomGenerator::NextDouble() {
  std::uint64_t bits = (static_cast<std::uint64_t>(NextUInt()) << 21) ^ (NextUInt() >> 11);
  // A double holds all 53 bits exactly, so the largest result is (2^53 - 1) / 2^53, just below 1.
  return static_cast<double>(bits) / static_cast<double>(1ULL << 53);
}

int Random::Range(int min, int maxExclusive) {
  return generator().Range(min, maxExclusive);
}
float Random::Range(float min, float maxInclusive) {
  return generator().Range(min, maxInclusive);
}
float Random::value() {
  return generator().value();
}
void Random::SetSeed(std::uint64_t seed) {
  generator().SetSeed(seed);
}
RandomGenerator& Random::generator() {
  return Engine::Current().Get<RandomGenerator>();
}

}  // namespace engine
