/*
 * Computes the built-in easing formulas directly from progress, without state or clamping of the
 * input.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/Math.h"

namespace engine {

float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Both halves meet at t = 0.5: 2 * 0.25 and -1 + 3 * 0.5 both give 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    // At t = 1 the power term is still 2^-10, about 0.001, so the end is returned exactly instead
    // of 0.999.
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      constexpr float period = 0.3f;
      return std::pow(2.0f, -10.0f * t) * std::sin((t - period / 4.0f) * (2.0f * mathf::Pi) / period) + 1.0f;
    }
    case Ease::Custom: return t;
  }
  return t;
}

}  // namespace engine
