#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

// One key of a curve: tangents are slopes (value per unit of time) on each side of the key.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

// A curve of cubic Hermite pieces between keys, as designers draw them for eases and effects.
// Before the first key and after the last one it holds their values.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // Keeps the keys ordered by time; returns the new key's index.
  int AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

  // 0 without keys. An infinite tangent makes a step (the earlier key's value holds).
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
