#pragma once

#include "engine/Math.h"

namespace engine {

// A single eased float from one value to another, advanced by the caller's clock. Small on
// purpose: the list view's jumps are its only user.
class ListTween {
 public:
  enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic };

  void Start(float from, float to, float duration, Ease ease) {
    from_ = from;
    to_ = to;
    duration_ = duration;
    ease_ = ease;
    elapsed_ = 0.0f;
    active_ = true;
  }
  void Stop() { active_ = false; }
  bool active() const { return active_; }
  float target() const { return to_; }

  // Moves on by dt and returns the value; the tween ends when it reaches the target.
  float Step(float dt) {
    if (!active_) return to_;
    elapsed_ += dt;
    float t = duration_ > 0.0f ? mathf::Clamp01(elapsed_ / duration_) : 1.0f;
    if (t >= 1.0f) active_ = false;
    return mathf::LerpUnclamped(from_, to_, Evaluate(ease_, t));
  }

  static float Evaluate(Ease ease, float t) {
    switch (ease) {
      case Ease::Linear: return t;
      case Ease::InQuad: return t * t;
      case Ease::OutQuad: return t * (2.0f - t);
      case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
      case Ease::OutCubic: {
        float u = t - 1.0f;
        return u * u * u + 1.0f;
      }
    }
    return t;
  }

 private:
  float from_ = 0.0f;
  float to_ = 0.0f;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  Ease ease_ = Ease::OutQuad;
  bool active_ = false;
};

}  // namespace engine
