/*
 * Advances tweens along their own time line and lets sequences drive child tweens the same way.
 * GotoTime is the centre: it starts the tween once its delay is over, turns the time into a loop
 * index and a fraction, calls Render and fires the callbacks. A plain tween's Render eases the
 * fraction and applies it, while a sequence's Render moves its items to the matching time through
 * their GotoTime. Callbacks may kill the tween that runs them, so killed_ is checked again after
 * they return.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/tween/Tweens.h"

namespace engine {

TweenHandle::TweenHandle(Tween& tween) : tween_(tween.weak_from_this()) {}

Tween* TweenHandle::Get() const {
  auto t = tween_.lock();
  // A killed tween counts as gone even while its owner still holds it. The lock ends on return, so
  // the raw pointer does not keep the tween alive and must not be stored.
  return t && !t->killed_ ? t.get() : nullptr;
}
bool TweenHandle::IsPlaying() const {
  Tween* t = Get();
  return t && t->IsPlaying();
}
void TweenHandle::Kill(bool complete) {
  if (Tween* t = Get()) t->Kill(complete);
}
void TweenHandle::Complete() {
  if (Tween* t = Get()) t->Complete();
}
void TweenHandle::Pause() {
  if (Tween* t = Get()) t->Pause();
}
void TweenHandle::Play() {
  if (Tween* t = Get()) t->Play();
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (Tween* t = Get()) t->SetDelay(seconds);
  return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* t = Get()) t->SetEase(ease);
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (Tween* t = Get()) t->SetLoops(loops, type);
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool ignoreTimeScale) {
  if (Tween* t = Get()) t->SetUpdate(ignoreTimeScale);
  return *this;
}
TweenHandle& TweenHandle::SetId(TweenId id) {
  if (Tween* t = Get()) t->SetId(std::move(id));
  return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
  if (Tween* t = Get()) t->OnStart(std::move(callback));
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (Tween* t = Get()) t->OnUpdate(std::move(callback));
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (Tween* t = Get()) t->OnComplete(std::move(callback));
  return *this;
}

Tween::Tween() : ease_(Tweens::DefaultEase()) {}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetDuration(float seconds) {
  duration_ = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  if (ease != Ease::Custom) customEase_ = nullptr;
  return *this;
}
Tween& Tween::SetEase(std::function<float(float)> curve) {
  customEase_ = std::move(curve);
  // An empty function falls back to Linear, so Custom is set here only with something to call.
  ease_ = customEase_ ? Ease::Custom : Ease::Linear;
  return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
  // The lambda holds its own copy, so the caller's curve may change or go away afterwards.
  return SetEase([curve](float t) { return curve.Evaluate(t); });
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count becomes -1, the endless mark, and 0 becomes 1, so a finite tween has at
  // least one loop.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  ignoreTimeScale_ = ignoreTimeScale;
  return *this;
}
Tween& Tween::SetId(TweenId id) {
  id_ = std::move(id);
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  target_ = target;
  // Kept apart from target_ so that TargetAlive can tell a tween that never had a target from one
  // whose target was destroyed.
  hasTarget_ = target != nullptr;
  targetId_ = target ? target->GetInstanceID() : 0;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  relative_ = relative;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
  onStart_ = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  onUpdate_ = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

double Tween::FullDuration() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  // The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7.
  return delay_ + static_cast<double>(duration_) * loops_;
}

float Tween::Eased(float t) const {
  if (ease_ == Ease::Custom && customEase_) return customEase_(t);
  return EaseValue(ease_, t);
}

bool Tween::Matches(const TweenId& id) const {
  switch (id.kind) {
    case TweenId::Kind::None: return false;
    case TweenId::Kind::Text: return id_.kind == TweenId::Kind::Text && id_.text == id.text;
    case TweenId::Kind::Object:
      return (id_.kind == TweenId::Kind::Object && id_.objectId == id.objectId) ||
             (hasTarget_ && targetId_ == id.objectId);
  }
  return false;
}

void Tween::Render(float fraction, int loopIndex) {
  // Loops count from 0, so under Yoyo the odd ones run from the end to the start.
  bool backwards = loopType_ == LoopType::Yoyo && loopIndex % 2 == 1;
  Apply(Eased(backwards ? 1.0f - fraction : fraction));
}

void Tween::Rewind() {
  // Before Startup there are no start values to show. started_ stays set, so the next run reuses
  // the values already read and does not call onStart_ again.
  if (started_) Render(0.0f, 0);
  elapsed_ = 0.0;
  completed_ = false;
}

void Tween::Restart() {
  elapsed_ = 0.0;
  // Clearing this makes the next GotoTime call Startup and onStart_ again; options and callbacks
  // are kept.
  started_ = false;
  completed_ = false;
  killed_ = false;
  paused_ = false;
}

void Tween::GotoTime(double t) {
  elapsed_ = t;
  if (t < delay_) {
    // Reached when time moves back into the delay; the tween then shows its start.
    if (started_) Render(0.0f, 0);
    return;
  }
  if (!started_) {
    // Set before Startup and the callback, so each start runs them once.
    started_ = true;
    Startup();
    if (onStart_) onStart_();
    if (killed_) return;
  }
  double local = t - delay_;
  int loopIndex = 0;
  float fraction = 1.0f;
  bool finished = false;
  if (duration_ <= 0.0f) {
    // Without a length a finite tween ends on its first step, while an endless one shows its end
    // each step and never finishes.
    finished = loops_ >= 0;
    loopIndex = std::max(0, loops_ - 1);
  } else {
    double loopsPlayed = local / duration_;
    if (loops_ >= 0 && loopsPlayed >= loops_) {
      finished = true;
      // The end is shown as fraction 1 of the last loop; computed as below, it would be fraction 0
      // of a loop that does not exist.
      loopIndex = loops_ - 1;
    } else {
      // With duration 2, local 5 is 2.5 loops: index 2, fraction 0.5.
      double whole = std::floor(loopsPlayed);
      loopIndex = static_cast<int>(whole);
      fraction = static_cast<float>(loopsPlayed - whole);
    }
  }
  Render(fraction, loopIndex);
  if (killed_) return;
  if (onUpdate_) onUpdate_();
  // completed_ keeps onComplete_ from firing again when the tween is moved to its end a second
  // time.
  if (finished && !completed_ && !killed_) {
    completed_ = true;
    if (onComplete_) onComplete_();
  }
}

void Tween::Complete() {
  if (killed_) return;
  if (loops_ < 0) {
    double played = std::max(0.0, elapsed_ - delay_);
    // Makes the running loop the last one, so FullDuration is finite: 2.5 seconds into 1-second
    // loops gives 3 loops.
    loops_ = duration_ > 0.0f ? static_cast<int>(std::floor(played / duration_)) + 1 : 1;
  }
  // A tween that already completed is only marked killed, without repeating its callbacks.
  if (!completed_) GotoTime(FullDuration());
  killed_ = true;
}

void Tween::Kill(bool complete) {
  if (complete) Complete();
  killed_ = true;
}

Sequence::Sequence() {
  // Replaces the default ease, which would otherwise warp the time of the whole sequence.
  SetEase(Ease::Linear);
}

void Sequence::Place(double at, Tween* tween, std::function<void()> callback) {
  Item item;
  item.at = std::max(0.0, at);
  item.callback = std::move(callback);
  if (tween) {
    // Ownership moves from the service's list to this item, so the service no longer advances the
    // child.
    item.tween = Tweens::Instance().Adopt(*tween);
    if (!item.tween) {
      Log::Warning("A tween that is gone or already in a sequence cannot be added to a sequence");
      return;
    }
    // Endless loops inside a sequence would never let it end.
    if (item.tween->loops_ < 0) item.tween->loops_ = 1;
    // The child's length is read only now, so set its delay, duration and loops before adding it.
    // A child of length 2 placed at 0.5 extends a 1-second sequence to 2.5.
    SetDuration(static_cast<float>(std::max<double>(duration(), item.at + item.tween->FullDuration())));
  } else {
    SetDuration(static_cast<float>(std::max<double>(duration(), item.at)));
  }
  // Items with the same time stay in the order they were added.
  auto it = std::upper_bound(items_.begin(), items_.end(), item.at, [](double t, const Item& i) { return t < i.at; });
  items_.insert(it, std::move(item));
}

Sequence& Sequence::Append(Tween& tween) {
  // Saved before Place extends the duration, so that Join starts beside this tween and not after
  // it.
  lastAppendAt_ = duration();
  Place(lastAppendAt_, &tween, nullptr);
  return *this;
}
Sequence& Sequence::Join(Tween& tween) {
  Place(lastAppendAt_, &tween, nullptr);
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, Tween& tween) {
  Place(atSeconds, &tween, nullptr);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  SetDuration(duration() + std::max(0.0f, seconds));
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  Place(duration(), nullptr, std::move(callback));
  return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  Place(atSeconds, nullptr, std::move(callback));
  return *this;
}

void Sequence::Render(float fraction, int loopIndex) {
  bool backwards = loopType_ == LoopType::Yoyo && loopIndex % 2 == 1;
  double time = static_cast<double>(Eased(backwards ? 1.0f - fraction : fraction)) * duration();
  // In a 2-second Restart sequence, a step from 1.9 to 2.1 moves the items to 2, rewinds them and
  // then moves them to 0.1, so nothing near the end is skipped.
  if (loopIndex != lastLoop_) {
    // Finish the loop that was left, then start the next one from the top.
    MoveTo(lastLoop_ % 2 == 1 && loopType_ == LoopType::Yoyo ? 0.0 : duration());
    // Yoyo needs no rewind, since its next loop starts where this one ended.
    if (loopType_ == LoopType::Restart) RewindChildren();
    lastLoop_ = loopIndex;
  }
  MoveTo(time);
}

void Sequence::Rewind() {
  RewindChildren();
  elapsed_ = 0.0;
  completed_ = false;
  lastLoop_ = 0;
}

void Sequence::Restart() {
  Tween::Restart();
  for (Item& item : items_) {
    item.fired = false;
    if (item.tween) item.tween->Restart();
  }
  played_ = 0.0;
  lastLoop_ = 0;
}

void Sequence::RewindChildren() {
  // Last item first, so that when several tweens change the same value, the earliest one writes
  // last and its start value remains.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    it->fired = false;
    if (it->tween) it->tween->Rewind();
  }
  played_ = 0.0;
}

void Sequence::MoveTo(double time) {
  // An equal time counts as forward, so callbacks placed at 0 fire on the first move to 0.
  const bool forward = time >= played_;
  played_ = time;
  auto visit = [&](Item& item) {
    // An item's callback may have killed the sequence; the remaining items are then left alone.
    if (killed_) return;
    if (!item.tween) {
      if (forward && !item.fired && item.at <= time) {
        item.fired = true;
        item.callback();
      }
      return;
    }
    Tween& t = *item.tween;
    if (t.killed_ || !t.TargetAlive()) return;
    double local = time - item.at;
    if (local < 0.0) {
      // Time has moved back past the child's beginning, so a started child is put at its own time
      // 0.
      if (!forward && t.started_) t.GotoTime(0.0);
      return;
    }
    double full = t.FullDuration();
    // A child that is already done is not rendered again, and its onUpdate_ stays quiet.
    if (forward && t.completed_ && local >= full) return;
    t.GotoTime(std::min(local, full));
  };
  if (forward) {
    for (size_t i = 0; i < items_.size(); ++i) visit(items_[i]);
  } else {
    for (size_t i = items_.size(); i-- > 0;) visit(items_[i]);
  }
}

}  // namespace engine
