#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class GameObject;

// A small emitter: particles born by rate and bursts, flying from the transform with a start
// speed, pulled by gravity, their size and colour blended over their life. Particles live in
// world space, so moving the emitter leaves them behind.
class ParticleSystem : public WorldRenderer {
 public:
  // A value picked uniformly between min and max for each particle.
  struct Range {
    float min = 0.0f;
    float max = 0.0f;
    constexpr Range() = default;
    constexpr Range(float value) : min(value), max(value) {}
    constexpr Range(float lo, float hi) : min(lo), max(hi) {}
  };
  struct Burst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
  };
  enum class StopBehavior { StopEmitting, StopEmittingAndClear };
  // What happens to the object once the system stopped and its last particle died.
  enum class StopAction { None, Disable, Destroy };

  float duration = 1.0f;
  bool looping = true;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  Range startLifetime{1.0f};
  Range startSpeed{2.0f};
  Range startSize{0.2f};
  Color startColor = Color::White();
  // Multiples of the world's gravity (9.81 units per second squared, downwards).
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  StopAction stopAction = StopAction::None;

  float rateOverTime = 10.0f;
  std::vector<Burst> bursts;

  // Directions spread over this arc (degrees) about the transform's up; 360 is every way.
  float shapeArc = 360.0f;
  // Particles start this far from the centre, along their direction.
  float shapeRadius = 0.0f;

  // Size multiplier and colour multiplier at birth and at death, blended linearly.
  float sizeAtBirth = 1.0f;
  float sizeAtDeath = 1.0f;
  Color colorAtBirth = Color::White();
  Color colorAtDeath = Color::White();

  SpritePtr sprite;  // none draws plain squares
  // 0 seeds from the instance id, so every system differs but runs repeat.
  std::uint32_t randomSeed = 0;

  bool WantsUpdate() const override { return true; }
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Emits count particles now, playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // Stops every system on holder and below it (the effects a popup or a cat carries).
  static void StopAllUnder(GameObject* holder, StopBehavior behavior = StopBehavior::StopEmitting);

  Rect bounds() const override;
  void Draw(WorldDrawContext& context) override;

  // Advances the simulation by dt seconds (Update calls it with the frame's time).
  void Simulate(float dt);

  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  float Pick(Range range);
  void Spawn();
  void ReserveForPeak();
  // Calls fn on this system, and with withChildren on every system under it, until fn says true.
  template <class Fn>
  bool AnyOfFamily(bool withChildren, Fn fn) const;

  std::vector<Particle> particles_;
  std::minstd_rand random_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  bool finished_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<bool> burstDone_;
};

}  // namespace engine
