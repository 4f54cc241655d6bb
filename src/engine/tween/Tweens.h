#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;
class Object;
class Transform;

// The engine service that plays tweens, sequences and delayed calls at FramePhase::Tweens, on game
// time or (SetUpdate(true)) real time. Everything is reached through the static operations, which
// use the current engine.
class Tweens {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  static Tweens& Instance();

  // The generic entry point: tweens any float, int, Vector2, Vector3 or Color reached through a
  // getter and a setter, bound to a target object (may be null) whose destruction kills it. The
  // UI's tweens (alpha, anchored position, size, fill, scroll position) are built on this.
  template <class T>
  static ValueTween<T>& To(Object* target, std::function<T()> getter, std::function<void(T)> setter, T end,
                           float duration) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end);
    tween->SetTarget(target);
    tween->SetDuration(duration);
    ValueTween<T>& ref = *tween;
    Instance().Add(std::move(tween));
    return ref;
  }
  // The same from a given start value, without reading it.
  template <class T>
  static ValueTween<T>& FromTo(Object* target, T from, T to, std::function<void(T)> setter, float duration) {
    return To<T>(target, nullptr, std::move(setter), to, duration).From(from);
  }
  // A value from one number to another, handed to the callback on every update.
  static ValueTween<float>& Value(float from, float to, float duration, std::function<void(float)> onUpdate,
                                  Object* target = nullptr);

  // Transform shortcuts (world or local position keeps z; rotations about z take the shortest way).
  static ValueTween<Vector2>& Move(Transform& transform, Vector2 to, float duration);
  static ValueTween<float>& MoveX(Transform& transform, float x, float duration);
  static ValueTween<float>& MoveY(Transform& transform, float y, float duration);
  static ValueTween<Vector2>& LocalMove(Transform& transform, Vector2 to, float duration);
  static ValueTween<float>& LocalMoveX(Transform& transform, float x, float duration);
  static ValueTween<float>& LocalMoveY(Transform& transform, float y, float duration);
  static ValueTween<Vector3>& Scale(Transform& transform, Vector3 to, float duration);
  static ValueTween<Vector3>& Scale(Transform& transform, float to, float duration);
  static ValueTween<float>& Rotate(Transform& transform, float degrees, float duration);
  static ValueTween<float>& LocalRotate(Transform& transform, float degrees, float duration);
  static ValueTween<float>& RotateToZero(Transform& transform, float duration);

  static Sequence& CreateSequence();
  // Calls fn after the delay; tag it with SetId so that killing and calling again debounces.
  static Tween& DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);
  // Calls fn every `seconds` until killed, each period counted from the pass after the last call,
  // as a delayed call that makes the next one would; one tween serves every call, so none allocates.
  static Tween& RepeatingCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);

  // Plays a tween made earlier again from its start, as if just made: it plays from the next pass,
  // reads its start value anew and keeps its options and callbacks. An effect shown again and
  // again keeps its tweens this way instead of making new ones. A sequence plays again with all
  // it holds. Not for a tween in a sequence.
  static Tween& Replay(Tween& tween);

  // By id (an object id also matches the tweens of that target). Each returns how many it touched.
  static int Kill(const TweenId& id, bool complete = false);
  static int Complete(const TweenId& id);
  static int Pause(const TweenId& id);
  static int Resume(const TweenId& id);
  static int KillTarget(const Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const TweenId& id);
  // The first live tween with this id, or null; do not keep the pointer past this frame.
  static Tween* Find(const TweenId& id);

  // Used by tweens whose ease was not set; OutQuad unless changed.
  static Ease DefaultEase();
  static void SetDefaultEase(Ease ease);

  int ActiveCount() const;
  void Add(std::shared_ptr<Tween> tween);
  // Takes a top-level tween out of the list for a sequence; null if it is not there.
  std::shared_ptr<Tween> Adopt(Tween& tween);

 private:
  void Update();
  template <class Fn>
  int ForEachMatch(const TweenId& id, Fn fn);

  Engine& engine_;
  int hook_ = 0;
  std::vector<std::shared_ptr<Tween>> active_;  // null slots until the end of the pass
  Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace engine
