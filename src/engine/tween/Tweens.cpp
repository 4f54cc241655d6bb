/*
 * Owns the running tweens in active_ and advances them once per tween phase of the frame, by
 * scaled or unscaled time. Update moves each tween with GotoTime, marks those that end as killed
 * and erases them after the loop. Callbacks can add, adopt, replay or kill tweens while the list
 * is being walked, so those operations only append, empty a slot or set a flag. The factory
 * methods build tweens from small getters and setters and return references to objects the service
 * keeps.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// A delayed call: a tween with nothing to animate, whose completion is the call.
class CallTween final : public Tween {};

}  // namespace

Tweens::Tweens(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(FramePhase::Tweens, [this] { Update(); });
}

Tweens::~Tweens() {
  // The hook's lambda holds this, so it must not outlive the service.
  engine_.RemoveHook(hook_);
}

Tweens& Tweens::Instance() {
  return Engine::Current().Get<Tweens>();
}

Ease Tweens::DefaultEase() {
  // Tween's constructor comes through here, so it has to give an answer even without an engine or
  // a service.
  Engine* e = Engine::TryCurrent();
  Tweens* t = e ? e->Find<Tweens>() : nullptr;
  return t ? t->defaultEase_ : Ease::OutQuad;
}

void Tweens::SetDefaultEase(Ease ease) {
  Instance().defaultEase_ = ease;
}

void Tweens::Add(std::shared_ptr<Tween> tween) {
  active_.push_back(std::move(tween));
}

std::shared_ptr<Tween> Tweens::Adopt(Tween& tween) {
  if (tween.killed_ || tween.nested_) return nullptr;
  for (auto& slot : active_) {
    if (slot.get() == &tween) {
      // The slot is emptied and not erased, since Update or ForEachMatch may be walking the list
      // by index; Update drops it later.
      std::shared_ptr<Tween> out = std::move(slot);
      out->nested_ = true;
      return out;
    }
  }
  // A live tween that is not in the list is refused as well, because there is no slot to take
  // ownership from.
  return nullptr;
}

int Tweens::ActiveCount() const {
  return static_cast<int>(
      std::count_if(active_.begin(), active_.end(), [](const auto& t) { return t && !t->killed_; }));
}

void Tweens::Update() {
  const float scaled = engine_.time().deltaTime;
  const float unscaled = engine_.time().unscaledDeltaTime;
  // Tweens made during the pass play from the next one.
  const size_t count = active_.size();
  // Walks by index because a callback may append and reallocate the vector. The tweens themselves
  // do not move, so t stays usable.
  for (size_t i = 0; i < count; ++i) {
    Tween* t = active_[i].get();
    if (!t || t->killed_) continue;
    if (!t->TargetAlive()) {
      // No callback fires here: with the target gone, the tween just ends.
      t->killed_ = true;
      continue;
    }
    if (t->paused_) continue;
    t->GotoTime(t->elapsed_ + (t->ignoreTimeScale_ ? unscaled : scaled));
    // Read after the callbacks on purpose: Replay called from onComplete_ has cleared completed_
    // by now, so the tween lives on.
    if (t->completed_) {
      if (t->repeats_ && !t->killed_) {
        // Played again from its start; like a fresh call, it counts from the next pass.
        t->elapsed_ = 0.0;
        // Without this GotoTime would not fire onComplete_ again. Time past the end is dropped: a
        // 1-second call that fires at 1.1 next fires a full second later.
        t->completed_ = false;
      } else {
        t->killed_ = true;
      }
    }
  }
  // The one place where the list shrinks. It also removes the slots that Adopt and Replay emptied.
  active_.erase(std::remove_if(active_.begin(), active_.end(), [](const auto& t) { return !t || t->killed_; }),
                active_.end());
}

// Returns how many tweens matched. The count is fixed first, so tweens added by callbacks that fn
// sets off are not visited, and tweens inside sequences are not found because they have left
// active_.
template <class Fn>
int Tweens::ForEachMatch(const TweenId& id, Fn fn) {
  int n = 0;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = active_[i].get();
    if (t && !t->killed_ && t->Matches(id)) {
      ++n;
      fn(*t);
    }
  }
  return n;
}

int Tweens::Kill(const TweenId& id, bool complete) {
  return Instance().ForEachMatch(id, [complete](Tween& t) { t.Kill(complete); });
}
int Tweens::Complete(const TweenId& id) {
  return Instance().ForEachMatch(id, [](Tween& t) { t.Complete(); });
}
int Tweens::Pause(const TweenId& id) {
  return Instance().ForEachMatch(id, [](Tween& t) { t.Pause(); });
}
int Tweens::Resume(const TweenId& id) {
  return Instance().ForEachMatch(id, [](Tween& t) { t.Play(); });
}
int Tweens::KillTarget(const Object* target, bool complete) {
  // Matches tweens tagged with the object as well as those that target it. A null target gives 0.
  return target ? Kill(TweenId(target), complete) : 0;
}
int Tweens::KillAll(bool complete) {
  Tweens& self = Instance();
  int n = 0;
  // Fixed before the loop, so tweens created by completion callbacks survive.
  const size_t count = self.active_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = self.active_[i].get();
    if (t && !t->killed_) {
      ++n;
      t->Kill(complete);
    }
  }
  return n;
}
bool Tweens::IsTweening(const TweenId& id) {
  return Find(id) != nullptr;
}
// Gives the first match in list order. The pointer does not own the tween, which may be freed at
// the end of a later pass.
Tween* Tweens::Find(const TweenId& id) {
  for (auto& t : Instance().active_) {
    if (t && !t->killed_ && t->Matches(id)) return t.get();
  }
  return nullptr;
}

ValueTween<float>& Tweens::Value(float from, float to, float duration, std::function<void(float)> onUpdate,
                                 Object* target) {
  return FromTo<float>(target, from, to, std::move(onUpdate), duration);
}

ValueTween<Vector2>& Tweens::Move(Transform& t, Vector2 to, float duration) {
  Transform* tr = &t;
  return To<Vector2>(
      tr, [tr] { return tr->position().xy(); },
      [tr](Vector2 v) {
        // z is read at each step, so changes made to it elsewhere during the tween are kept.
        tr->SetPosition({v.x, v.y, tr->position().z});
      },
      to, duration);
}
ValueTween<float>& Tweens::MoveX(Transform& t, float x, float duration) {
  Transform* tr = &t;
  return To<float>(
      tr, [tr] { return tr->position().x; },
      [tr](float v) {
        // Reads the current position each time and replaces x alone, so MoveX and MoveY can run
        // together on one transform.
        Vector3 p = tr->position();
        tr->SetPosition({v, p.y, p.z});
      },
      x, duration);
}
ValueTween<float>& Tweens::MoveY(Transform& t, float y, float duration) {
  Transform* tr = &t;
  return To<float>(
      tr, [tr] { return tr->position().y; },
      [tr](float v) {
        Vector3 p = tr->position();
        tr->SetPosition({p.x, v, p.z});
      },
      y, duration);
}
ValueTween<Vector2>& Tweens::LocalMove(Transform& t, Vector2 to, float duration) {
  Transform* tr = &t;
  return To<Vector2>(
      tr, [tr] { return tr->localPosition().xy(); },
      [tr](Vector2 v) {
        tr->SetLocalPosition({v.x, v.y, tr->localPosition().z});
      },
      to, duration);
}
ValueTween<float>& Tweens::LocalMoveX(Transform& t, float x, float duration) {
  Transform* tr = &t;
  return To<float>(
      tr, [tr] { return tr->localPosition().x; },
      [tr](float v) {
        // As in MoveX, only one axis is replaced, here in local space.
        Vector3 p = tr->localPosition();
        tr->SetLocalPosition({v, p.y, p.z});
      },
      x, duration);
}
ValueTween<float>& Tweens::LocalMoveY(Transform& t, float y, float duration) {
  Transform* tr = &t;
  return To<float>(
      tr, [tr] { return tr->localPosition().y; },
      [tr](float v) {
        Vector3 p = tr->localPosition();
        tr->SetLocalPosition({p.x, v, p.z});
      },
      y, duration);
}
ValueTween<Vector3>& Tweens::Scale(Transform& t, Vector3 to, float duration) {
  Transform* tr = &t;
  return To<Vector3>(
      tr, [tr] { return tr->localScale(); }, [tr](Vector3 v) { tr->SetLocalScale(v); }, to, duration);
}
ValueTween<Vector3>& Tweens::Scale(Transform& t, float to, float duration) {
  return Scale(t, Vector3{to, to, to}, duration);
}
ValueTween<float>& Tweens::Rotate(Transform& t, float degrees, float duration) {
  Transform* tr = &t;
  auto& tween = To<float>(
      tr, [tr] { return tr->rotation(); }, [tr](float v) { tr->SetRotation(v); }, degrees, duration);
  // The end may leave the usual range of angles: from 350 to 10 the shortest turn is +20, so the
  // tween runs to 370 and not back through 180. SetRelative has no effect here, as an end computed
  // from the start takes precedence.
  tween.EndFromStart([degrees](float start) { return start + mathf::DeltaAngle(start, degrees); });
  return tween;
}
ValueTween<float>& Tweens::LocalRotate(Transform& t, float degrees, float duration) {
  Transform* tr = &t;
  auto& tween = To<float>(
      tr, [tr] { return tr->localRotation(); }, [tr](float v) { tr->SetLocalRotation(v); }, degrees, duration);
  tween.EndFromStart([degrees](float start) { return start + mathf::DeltaAngle(start, degrees); });
  return tween;
}
ValueTween<float>& Tweens::RotateToZero(Transform& t, float duration) {
  return LocalRotate(t, 0.0f, duration);
}

Sequence& Tweens::CreateSequence() {
  auto seq = std::make_shared<Sequence>();
  Sequence& ref = *seq;
  // The list now holds the sequence. Fill it before the next pass: still empty, with no delay and
  // not paused, it has duration 0 and would complete and be removed.
  Instance().Add(std::move(seq));
  return ref;
}

Tween& Tweens::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  auto call = std::make_shared<CallTween>();
  // The wait is the duration, not the delay, so zero or negative seconds make the call on the next
  // pass.
  call->SetDuration(seconds);
  call->SetUpdate(ignoreTimeScale);
  call->OnComplete(std::move(fn));
  Tween& ref = *call;
  Instance().Add(std::move(call));
  return ref;
}

Tween& Tweens::Replay(Tween& tween) {
  // The sequence owns this tween and sets its time, so a second entry in active_ would advance it
  // twice.
  if (tween.nested_) {
    Log::Warning("A tween inside a sequence cannot be replayed on its own");
    return tween;
  }
  Tweens& self = Instance();
  // Holds the tween while its slot is cleared, which could otherwise free it. The tween must still
  // exist; one that has ended but is kept alive elsewhere can be replayed.
  std::shared_ptr<Tween> kept = tween.shared_from_this();
  // Its old slot is emptied and it goes to the end, where a new tween would go.
  for (auto& slot : self.active_) {
    if (slot.get() == &tween) slot.reset();
  }
  tween.Restart();
  // During a pass this lands beyond the fixed count, so the replay begins on the next one.
  self.active_.push_back(std::move(kept));
  return tween;
}

Tween& Tweens::RepeatingCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  Tween& call = DelayedCall(seconds, std::move(fn), ignoreTimeScale);
  // Update then restarts the call after each completion instead of killing it. With 0 seconds it
  // fires once per pass; Kill and Complete still end it, since both set killed_.
  call.repeats_ = true;
  return call;
}

}  // namespace engine
