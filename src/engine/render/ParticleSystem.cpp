/*
 * Simulates and draws simple particles that fly out from an arc around the transform. Play resets
 * the clock and the bursts, then each Update passes its time step to Simulate, which moves and
 * removes old particles, emits new ones and finally checks whether the effect has ended. Stopping
 * only ends emission; the stop action waits until the last particle is gone. Play, Stop, Clear and
 * IsAlive can cover the systems on the object and its descendants through one shared walk.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// Every system in the tree, in the order GetComponentsInChildren gives, with no list made.
template <class Fn>
bool VisitSystems(const GameObject& g, Fn& fn) {
  // Depth first, an object's own systems before its children's. The walk ends as soon as fn
  // returns true, so callbacks meant to reach every system return false.
  for (const auto& c : g.components()) {
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !c->IsDestroying() && fn(*p)) return true;
  }
  for (const auto& child : g.children()) {
    if (VisitSystems(*child, fn)) return true;
  }
  return false;
}

}  // namespace

void ParticleSystem::Awake() {
  // Emit may get here before the engine does, and the flag keeps a second call from restarting the
  // random sequence. A nonzero randomSeed makes the sequence repeatable; zero derives a seed from
  // the instance ID.
  if (!seeded_) {
    random_.seed(randomSeed ? randomSeed : static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u + 1u);
    seeded_ = true;
  }
}

void ParticleSystem::OnEnable() {
  WorldRenderer::OnEnable();
  if (playOnAwake) Play(false);
}

// Walked in place, so an effect that wakes or stops allocates nothing.
template <class Fn>
bool ParticleSystem::AnyOfFamily(bool withChildren, Fn fn) const {
  // The cast lets the const IsAlive share this walk with the methods that change state; its
  // callback only reads.
  if (!withChildren) return fn(const_cast<ParticleSystem&>(*this));
  return VisitSystems(*gameObject(), fn);
}

void ParticleSystem::Play(bool withChildren) {
  AnyOfFamily(withChildren, [](ParticleSystem& p) {
    // A system that is still emitting is left alone, so repeated calls don't restart it. One that
    // was stopped starts over from time 0 while its remaining particles live on.
    if (p.playing_ && p.emitting_) return false;
    p.playing_ = true;
    p.emitting_ = true;
    p.finished_ = false;
    p.time_ = 0.0f;
    p.emitCarry_ = 0.0f;
    p.burstDone_.assign(p.bursts.size(), false);
    p.ReserveForPeak();
    return false;
  });
}

// Leaves playing_ as it is, so a later Simulate can still notice the end and run the stop action,
// even when the particles were cleared here.
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  AnyOfFamily(withChildren, [behavior](ParticleSystem& p) {
    p.emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) p.particles_.clear();
    return false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  AnyOfFamily(withChildren, [](ParticleSystem& p) {
    p.particles_.clear();
    return false;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  return AnyOfFamily(withChildren, [](ParticleSystem& p) { return p.isEmitting() || !p.particles_.empty(); });
}

void ParticleSystem::StopAllUnder(GameObject* holder, StopBehavior behavior) {
  if (!holder) return;
  auto stop = [behavior](ParticleSystem& p) {
    // Passes false because the walk already visits the children; each system needs stopping just
    // once.
    p.Stop(false, behavior);
    return false;
  };
  VisitSystems(*holder, stop);
}

float ParticleSystem::Pick(Range range) {
  // A fixed value uses up no random number. Otherwise the ends are put in order, since the
  // distribution requires the lower bound first.
  if (range.max == range.min) return range.min;
  std::uniform_real_distribution<float> d(std::min(range.min, range.max), std::max(range.min, range.max));
  return d(random_);
}

// Room for as many particles as can live at once, made when it starts playing rather than
// grown spark by spark; an effect played again keeps it.
void ParticleSystem::ReserveForPeak() {
  // A rate of 10 with lifetimes up to 2.5 gives 25 + 1, and a burst of 30 makes 56. The sum stays
  // in double until it is capped by maxParticles, so a huge rate can't overflow the conversion.
  double peak =
      std::ceil(static_cast<double>(std::max(0.0f, rateOverTime)) * std::max(startLifetime.min, startLifetime.max)) +
      1.0;
  for (const Burst& b : bursts) peak += std::max(0, b.count);
  const auto want = static_cast<std::size_t>(std::min(peak, static_cast<double>(std::max(0, maxParticles))));
  if (particles_.capacity() < want) particles_.reserve(want);
}

void ParticleSystem::Spawn() {
  // At the limit new particles are dropped rather than replacing old ones.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  // Angles are centred on the transform's up direction: with rotation 0 and an arc of 60, they
  // fall between 60 and 120 degrees. The order of the Pick calls below decides what a given seed
  // produces.
  float up = transform().rotation() + 90.0f;
  float angle = (up + Pick({-shapeArc * 0.5f, shapeArc * 0.5f})) * mathf::Deg2Rad;
  Vector2 dir{std::cos(angle), std::sin(angle)};
  p.position = transform().position().xy() + dir * shapeRadius;
  p.velocity = dir * Pick(startSpeed);
  // The minimum keeps Draw from dividing by a zero lifetime.
  p.lifetime = std::max(0.001f, Pick(startLifetime));
  p.size = Pick(startSize);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  if (!seeded_) Awake();
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Update() {
  Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) return;
  // Existing particles move before any are emitted, so new ones are not aged or moved until the
  // next step. Velocity is updated before position: from rest with gravityModifier 1 and dt 0.1,
  // it becomes -0.981 and the particle drops 0.0981.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= kGravity * gravityModifier * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());

  if (playing_ && emitting_) {
    float before = time_;
    time_ += dt;
    // Bursts may be set after Play (a builder sets fields after adding the component).
    burstDone_.resize(bursts.size(), false);
    for (size_t i = 0; i < bursts.size(); ++i) {
      // Each burst fires once per cycle, in the first step whose time reaches it, so a long step
      // can't skip one.
      if (!burstDone_[i] && bursts[i].time <= time_) {
        burstDone_[i] = true;
        Emit(bursts[i].count);
      }
    }
    float end = std::min(time_, duration);
    // Only time within duration counts: a step from 4.9 to 5.1 with duration 5 adds 0.1 seconds'
    // worth. The fraction is carried over, so a rate of 10 with steps of 0.016 adds 0.16 each and
    // emits its first particle on the seventh.
    emitCarry_ += std::max(0.0f, end - std::min(before, duration)) * rateOverTime;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    if (time_ >= duration) {
      if (looping && duration > 0) {
        // Keeps the overshoot, so 5.1 with duration 5 continues at 0.1, and arms the bursts again
        // for the new cycle.
        time_ = std::fmod(time_, duration);
        burstDone_.assign(bursts.size(), false);
      } else {
        emitting_ = false;
      }
    }
  }

  // Runs once per play, when emission is over and no particle is left; Play clears finished_
  // again.
  if (playing_ && !emitting_ && particles_.empty() && !finished_) {
    finished_ = true;
    playing_ = false;
    if (stopAction == StopAction::Destroy) {
      GameObject::Destroy(gameObject());
    } else if (stopAction == StopAction::Disable) {
      gameObject()->SetActive(false);
    }
  }
}

Rect ParticleSystem::bounds() const {
  Vector3 o = transform().position();
  float x0 = o.x, y0 = o.y, x1 = o.x, y1 = o.y;
  for (const Particle& p : particles_) {
    // Uses the larger of the two scales instead of working out each particle's current one, so the
    // rectangle may be somewhat bigger than what is drawn. It also includes the transform's
    // position.
    float h = p.size * std::max(sizeAtBirth, sizeAtDeath) * 0.5f;
    x0 = std::min(x0, p.position.x - h);
    y0 = std::min(y0, p.position.y - h);
    x1 = std::max(x1, p.position.x + h);
    y1 = std::max(y1, p.position.y + h);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void ParticleSystem::Draw(WorldDrawContext& context) {
  if (particles_.empty()) return;
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  static const std::string kNoTexture;
  // Read in place: a copy of the name would be an allocation a frame.
  const std::string& texture = sprite ? sprite->texture : kNoTexture;
  if (sprite) sprite->Uvs(uvMin, uvMax);
  // The bottom corners take uvMax.y because v runs downward.
  const Vector2 uvs[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
  for (const Particle& p : particles_) {
    // Runs from 0 at birth towards 1; Simulate has already removed particles that reached their
    // lifetime.
    float life = p.age / p.lifetime;
    float h = p.size * mathf::Lerp(sizeAtBirth, sizeAtDeath, life) * 0.5f;
    Color c = p.color * mathf::Lerp(colorAtBirth, colorAtDeath, life);
    const Vector2 corners[4] = {p.position + Vector2{-h, -h}, p.position + Vector2{h, -h}, p.position + Vector2{h, h},
                                p.position + Vector2{-h, h}};
    context.AddQuad(corners, uvs, c, texture);
  }
}

}  // namespace engine
