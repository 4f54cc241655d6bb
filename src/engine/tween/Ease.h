#pragma once

namespace engine {

// Easing of a tween's progress. Custom stands for a function or an AnimationCurve given to the
// tween; the library default (Tweens::DefaultEase) starts as OutQuad.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InQuart,
  OutQuart,
  OutExpo,
  OutBack,
  OutElastic,
  Custom
};

// Maps progress 0..1 to eased progress; every ease gives 0 at 0 and 1 at 1 (OutBack and
// OutElastic overshoot on the way). Custom evaluates as Linear here.
float EaseValue(Ease ease, float t);

}  // namespace engine
