#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class Tween;
class Tweens;

enum class LoopType { Restart, Yoyo };

// What tweens are tagged with for Kill, Complete, Pause and Resume: a text or an object. An object
// id also matches the tweens whose target is that object.
struct TweenId {
  enum class Kind { None, Text, Object };
  TweenId() = default;
  TweenId(const char* text) : kind(Kind::Text), text(text) {}
  TweenId(std::string text) : kind(Kind::Text), text(std::move(text)) {}
  TweenId(const Object* object)
      : kind(object ? Kind::Object : Kind::None), objectId(object ? object->GetInstanceID() : 0) {}

  Kind kind = Kind::None;
  std::string text;
  int objectId = 0;
  bool empty() const { return kind == Kind::None; }
};

// A weak handle to a tween: everything on it does nothing once the tween is gone (ended, killed,
// its target destroyed).
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween& tween);
  explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

  // Null once the tween is gone.
  Tween* Get() const;
  bool IsActive() const { return Get() != nullptr; }
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();

  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& SetUpdate(bool ignoreTimeScale);
  TweenHandle& SetId(TweenId id);
  TweenHandle& OnStart(std::function<void()> callback);
  TweenHandle& OnUpdate(std::function<void()> callback);
  TweenHandle& OnComplete(std::function<void()> callback);

 private:
  std::weak_ptr<Tween> tween_;
};

// One animation over time, owned by the Tweens service (or by the sequence it was added to).
// Options chain: Tweens::Move(t, {0, 5}, 0.3f).SetEase(Ease::OutBack).SetId("x").OnComplete(...).
// It plays from the next tween pass; the start value is read when its delay is over.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween();
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetDelay(float seconds);
  Tween& SetDuration(float seconds);
  Tween& SetEase(Ease ease);
  Tween& SetEase(std::function<float(float)> curve);
  Tween& SetEase(const AnimationCurve& curve);
  // loops: 1 plays once, -1 forever; Yoyo plays every other loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: real time, unaffected by the time scale.
  Tween& SetUpdate(bool ignoreTimeScale);
  Tween& SetId(TweenId id);
  // The tween dies, without callbacks, when the target is destroyed.
  Tween& SetTarget(Object* target);
  // The end value is added to the start value.
  Tween& SetRelative(bool relative = true);
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);

  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // complete = true first jumps to the end, firing the callbacks.
  void Kill(bool complete = false);
  // Jumps to the end (the end of this loop for endless loops), fires the callbacks, ends.
  void Complete();

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_; }
  bool IsComplete() const { return completed_; }
  float delay() const { return delay_; }
  float duration() const { return duration_; }
  int loops() const { return loops_; }
  // Seconds played, the delay included.
  double Elapsed() const { return elapsed_; }
  // Delay plus every loop; infinite for endless loops.
  double FullDuration() const;
  const TweenId& id() const { return id_; }
  Object* target() const { return target_.Get(); }
  bool ignoresTimeScale() const { return ignoreTimeScale_; }
  TweenHandle Handle() { return TweenHandle(weak_from_this()); }

 protected:
  // Reads the start values; called once, when the delay is over.
  virtual void Startup() {}
  // Shows the tween at a point of a loop: fraction 0..1 of loop loopIndex.
  virtual void Render(float fraction, int loopIndex);
  // Sets the animated value for eased progress (may leave 0..1 for overshooting eases).
  virtual void Apply(float /*eased*/) {}
  float Eased(float t) const;
  bool relative() const { return relative_; }
  // Puts the tween back to its start (sequence restarts).
  virtual void Rewind();
  // Back to the state of a tween just made, which reads its start values again (Replay).
  virtual void Restart();

 private:
  friend class Tweens;
  friend class Sequence;
  friend class TweenHandle;

  void GotoTime(double t);
  bool TargetAlive() const { return !hasTarget_ || target_.Get() != nullptr; }
  bool Matches(const TweenId& id) const;

  float delay_ = 0.0f;
  float duration_ = 0.0f;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_;
  std::function<float(float)> customEase_;
  bool ignoreTimeScale_ = false;
  bool relative_ = false;
  TweenId id_;
  Ref<Object> target_;
  bool hasTarget_ = false;
  int targetId_ = 0;
  std::function<void()> onStart_;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;
  double elapsed_ = 0.0;
  bool started_ = false;
  bool completed_ = false;
  bool paused_ = false;
  bool killed_ = false;
  bool nested_ = false;   // part of a sequence
  bool repeats_ = false;  // a repeating call: it starts again instead of ending
};

namespace detail {

template <class T>
T LerpUnclamped(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
template <>
inline int LerpUnclamped<int>(const int& a, const int& b, float t) {
  return static_cast<int>(std::lround(a + (b - a) * static_cast<double>(t)));
}
template <>
inline Color LerpUnclamped<Color>(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
template <class T>
T Add(const T& a, const T& b) {
  return a + b;
}
template <>
inline Color Add<Color>(const Color& a, const Color& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

}  // namespace detail

// A tween of one value of type float, int, Vector2, Vector3 or Color, read and written through
// functions. The start is read from the getter when the tween starts, unless From gave it.
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  ValueTween& From(T start) {
    from_ = start;
    hasFrom_ = true;
    return *this;
  }
  // The end computed from the start when the tween starts (shortest-path rotation).
  ValueTween& EndFromStart(std::function<T(T)> end) {
    endFromStart_ = std::move(end);
    return *this;
  }
  T startValue() const { return start_; }
  T endValue() const { return target_; }

 protected:
  void Startup() override {
    start_ = hasFrom_ ? from_ : (getter_ ? getter_() : T{});
    if (endFromStart_) {
      target_ = endFromStart_(start_);
    } else {
      target_ = relative() ? detail::Add(start_, end_) : end_;
    }
  }
  void Apply(float eased) override {
    if (setter_) setter_(detail::LerpUnclamped(start_, target_, eased));
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  std::function<T(T)> endFromStart_;
  T end_;
  T from_{};
  T start_{};
  T target_{};
  bool hasFrom_ = false;
};

// Tweens and callbacks laid out on one timeline. A tween added here leaves the service's list and
// is driven by the sequence; options and ids on it no longer apply on their own.
class Sequence final : public Tween {
 public:
  Sequence();

  Sequence& Append(Tween& tween);
  // Starts with the last appended tween.
  Sequence& Join(Tween& tween);
  Sequence& Insert(float atSeconds, Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

 protected:
  void Render(float fraction, int loopIndex) override;
  void Rewind() override;
  void Restart() override;

 private:
  struct Item {
    double at = 0.0;
    std::shared_ptr<Tween> tween;
    std::function<void()> callback;
    bool fired = false;
  };
  void Place(double at, Tween* tween, std::function<void()> callback);
  void MoveTo(double time);
  void RewindChildren();

  std::vector<Item> items_;
  double lastAppendAt_ = 0.0;
  double played_ = 0.0;
  int lastLoop_ = 0;
};

}  // namespace engine
