/*
 * Builds curves from keys sorted by time and samples them with cubic Hermite interpolation. The
 * constructor and AddKey keep keys_ ordered, because Evaluate finds the piece to sample by binary
 * search.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys that share a time keep their given order and form a jump there.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Keys (0, 0) and (2, 10) give slope 5 on both facing tangents, which reduces the cubic to a
  // straight line.
  float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Times at or beyond the end keys have returned above; here they would leave no pair of keys
  // around the time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float s = (time - a.time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are per unit of time while s runs 0..1, so each is scaled by span.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
