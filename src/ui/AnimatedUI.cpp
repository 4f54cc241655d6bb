/*
 * Shows and hides menu elements by fading, moving between markers, zooming or sliding the anchored
 * position. Appear and Disappear first go through BeginAppear or BeginDisappear, which deal with
 * repeated calls and set the state; the kind then writes its start values, starts its tweens and
 * lets one of them call the matching finish method. SetDisappear bypasses this and hides the
 * element at once. The tweens share the element's id, so beginning one direction drops what the
 * other left running.
 */
#include "ui/AnimatedUI.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

// Switching on only permits a later Appear; it does not show the element.
void AnimatedUI::SetEnabled(bool enabled) {
  isEnabled = enabled;
  if (!enabled) SetDisappear();
}

void AnimatedUI::OnDestroy() {
  KillTweens();
}

bool AnimatedUI::BeginAppear(const Callback& onComplete, bool raiseWhenShown) {
  // A disabled element returns without calling onComplete, so nothing chained on that callback
  // goes on.
  if (!isEnabled) return false;
  // isAppeared starts out true, so a fresh element lands here on its first Appear and does not
  // animate unless SetDisappear or Disappear came before. The callback still runs; the event is
  // repeated only for the kinds that pass raiseWhenShown, which are the two moving ones.
  if (isAppeared) {
    if (raiseWhenShown) OnAppeared.Invoke(this);
    if (onComplete) onComplete();
    return false;
  }
  isAppeared = true;
  gameObject()->SetActive(true);
  // Drops a disappear still in flight, whose completion would otherwise deactivate the object that
  // was just shown.
  KillTweens();
  return true;
}

// Does not look at isEnabled; the two moving kinds test it themselves before calling this.
bool AnimatedUI::BeginDisappear(const Callback& onComplete) {
  if (!isAppeared) {
    if (onComplete) onComplete();
    return false;
  }
  isAppeared = false;
  KillTweens();
  return true;
}

void AnimatedUI::FinishAppear(const Callback& onComplete) {
  OnAppeared.Invoke(this);
  if (onComplete) onComplete();
}

// The object is deactivated first, so listeners and the callback find it already inactive. Zoom
// and anchored elements pass raise as true, fade and marker moves as false.
void AnimatedUI::FinishDisappear(const Callback& onComplete, bool raise) {
  if (deactivateOnDisappear) gameObject()->SetActive(false);
  if (raise) OnDisappeared.Invoke(this);
  if (onComplete) onComplete();
}

void AnimatedUI::KillTweens() {
  engine::Tweens::Kill(engine::TweenId(this));
}

engine::CanvasGroup* AnimatedUI::Group() const {
  return GetComponent<engine::CanvasGroup>();
}

// A tween has to pass through here to be reached by KillTweens, and so to be stopped when the
// element is destroyed.
engine::Tween& AnimatedUI::Own(engine::Tween& tween, float delay) {
  return tween.SetId(engine::TweenId(this)).SetUpdate(true).SetDelay(delay);
}

// Alpha is written at once so that the element does not wait out the delay at its old opacity.
// With the default 0.2 delay and 0.35 duration, an appear completes about 0.55 seconds after the
// call.
engine::Tween& AnimatedUI::FadeGroup(engine::CanvasGroup& group, float from, float to, float duration, float delay) {
  group.SetAlpha(from);
  return Own(engine::UiTweens::Fade(group, to, duration).From(from), delay);
}

void AnimatedUIFade::Appear(Callback onComplete) {
  if (!BeginAppear(onComplete, false)) return;
  engine::CanvasGroup* group = Group();
  // Without a group there is nothing to fade: the element stays marked as shown and onComplete
  // runs, but OnAppeared is not raised.
  if (!group) {
    if (onComplete) onComplete();
    return;
  }
  FadeGroup(*group, 0.0f, alpha, appearDuration, appearDelay).OnComplete([this, onComplete] {
    FinishAppear(onComplete);
  });
}

void AnimatedUIFade::Disappear(Callback onComplete) {
  if (!BeginDisappear(onComplete)) return;
  engine::CanvasGroup* group = Group();
  if (!group) {
    if (onComplete) onComplete();
    return;
  }
  FadeGroup(*group, alpha, 0.0f, disappearDuration).OnComplete([this, onComplete] {
    FinishDisappear(onComplete, false);
  });
}

void AnimatedUIFade::SetDisappear() {
  isAppeared = false;
  KillTweens();
  if (engine::CanvasGroup* group = Group()) group->SetAlpha(0.0f);
  if (deactivateOnDisappear) gameObject()->SetActive(false);
}

engine::Tween& AnimatedUIPosition::MoveTo(engine::Vector3 from, engine::Vector3 to, float duration, float delay) {
  engine::Transform* self = &transform();
  self->SetPosition(from);
  // No getter is given because From supplies the start value. The setter holds a bare pointer to
  // the transform, which is why the tween must carry the element's id and be killed in OnDestroy.
  auto& move = engine::Tweens::To<engine::Vector3>(
      self, nullptr, [self](engine::Vector3 p) { self->SetPosition(p); }, to, duration);
  return Own(move.From(from), delay);
}

void AnimatedUIPosition::Appear(Callback onComplete) {
  if (!BeginAppear(onComplete, true)) return;
  engine::CanvasGroup* group = Group();
  // The group is required only when fading; a pure move works without one.
  if (!appearPosition || !disappearPosition || (fadingEffect && !group)) {
    if (onComplete) onComplete();
    return;
  }
  // Fade and move share delay and duration, but only the move carries the completion, so
  // FinishAppear runs once.
  if (fadingEffect) FadeGroup(*group, 0.0f, 1.0f, appearDuration, appearDelay);
  MoveTo(disappearPosition->position(), appearPosition->position(), appearDuration, appearDelay)
      .OnComplete([this, onComplete] { FinishAppear(onComplete); });
}

void AnimatedUIPosition::Disappear(Callback onComplete) {
  if (!isEnabled) return;
  if (!BeginDisappear(onComplete)) return;
  engine::CanvasGroup* group = Group();
  auto finish = [this, onComplete] { FinishDisappear(onComplete, false); };
  if (fadingEffect) {
    if (!group) {
      if (onComplete) onComplete();
      return;
    }
    FadeGroup(*group, 1.0f, 0.0f, disappearDuration).OnComplete(finish);
    return;
  }
  if (!appearPosition || !disappearPosition) {
    if (onComplete) onComplete();
    return;
  }
  MoveTo(appearPosition->position(), disappearPosition->position(), disappearDuration, 0.0f).OnComplete(finish);
}

void AnimatedUIPosition::SetDisappear() {
  isAppeared = false;
  KillTweens();
  // Here the group and the marker are both optional: whatever is present is set to its hidden
  // value.
  if (engine::CanvasGroup* group = Group(); group && fadingEffect) group->SetAlpha(0.0f);
  if (disappearPosition) transform().SetPosition(disappearPosition->position());
  if (deactivateOnDisappear) gameObject()->SetActive(false);
}

void AnimatedUIZoom::Appear(Callback onComplete) {
  if (!BeginAppear(onComplete, false)) return;
  engine::CanvasGroup* group = Group();
  if (!group) {
    if (onComplete) onComplete();
    return;
  }
  FadeGroup(*group, 0.0f, 1.0f, appearDuration, appearDelay);
  // Holds the start scale through the delay, as FadeGroup does for alpha.
  transform().SetLocalScale(startScale);
  Own(engine::Tweens::Scale(transform(), endScale, appearDuration).From(startScale), appearDelay)
      .OnComplete([this, onComplete] { FinishAppear(onComplete); });
}

void AnimatedUIZoom::Disappear(Callback onComplete) {
  if (!BeginDisappear(onComplete)) return;
  engine::CanvasGroup* group = Group();
  if (!group) {
    if (onComplete) onComplete();
    return;
  }
  FadeGroup(*group, 1.0f, 0.0f, disappearDuration);
  transform().SetLocalScale(endScale);
  // Only the scale tween reports completion; the fade beside it has the same duration.
  Own(engine::Tweens::Scale(transform(), startScale, disappearDuration).From(endScale)).OnComplete([this, onComplete] {
    FinishDisappear(onComplete, true);
  });
}

// Raises OnDisappeared on each call, even for an element already hidden, and does so while the
// object is not yet deactivated.
void AnimatedUIZoom::SetDisappear() {
  isAppeared = false;
  KillTweens();
  if (engine::CanvasGroup* group = Group()) group->SetAlpha(0.0f);
  OnDisappeared.Invoke(this);
  if (deactivateOnDisappear) gameObject()->SetActive(false);
}

// Looks the rect up once and keeps it; AddSlide fills it in beforehand.
engine::RectTransform* AnimatedAnchorPosition::Rect() {
  if (!rect) rect = gameObject()->GetTransform<engine::RectTransform>();
  return rect.Get();
}

void AnimatedAnchorPosition::Appear(Callback onComplete) {
  if (!BeginAppear(onComplete, true)) return;
  engine::CanvasGroup* group = Group();
  engine::RectTransform* r = Rect();
  if ((fadingEffect && !group) || !r) {
    if (onComplete) onComplete();
    return;
  }
  if (fadingEffect) FadeGroup(*group, 0.0f, 1.0f, appearDuration, appearDelay);
  r->SetAnchoredPosition(disappearPosition.xy());
  Own(engine::UiTweens::AnchorPos(*r, appearPosition.xy(), appearDuration).From(disappearPosition.xy()), appearDelay)
      .SetEase(appearEasing)
      .OnComplete([this, onComplete] { FinishAppear(onComplete); });
}

void AnimatedAnchorPosition::Disappear(Callback onComplete) {
  // Returns without the callback. SetEnabled(false) has already put the element out of view.
  if (!isEnabled) return;
  if (!BeginDisappear(onComplete)) return;
  engine::CanvasGroup* group = Group();
  engine::RectTransform* r = Rect();
  auto finish = [this, onComplete] { FinishDisappear(onComplete, true); };
  if (fadingEffect) {
    if (!group) {
      if (onComplete) onComplete();
      return;
    }
    FadeGroup(*group, 1.0f, 0.0f, disappearDuration).OnComplete(finish);
    return;
  }
  if (!r) {
    if (onComplete) onComplete();
    return;
  }
  r->SetAnchoredPosition(appearPosition.xy());
  Own(engine::UiTweens::AnchorPos(*r, disappearPosition.xy(), disappearDuration).From(appearPosition.xy()))
      .OnComplete(finish);
}

void AnimatedAnchorPosition::SetDisappear() {
  isAppeared = false;
  KillTweens();
  if (engine::CanvasGroup* group = Group(); group && fadingEffect) group->SetAlpha(0.0f);
  if (engine::RectTransform* r = Rect()) r->SetAnchoredPosition(disappearPosition.xy());
  if (deactivateOnDisappear) gameObject()->SetActive(false);
  OnDisappeared.Invoke(this);
}

// The rect's present position becomes the shown place, so lay it out before calling; go must have
// a RectTransform. A rect at (100, 0) with from (-300, 0) gets its hidden place at (-200, 0).
// Nothing is moved or hidden here.
AnimatedAnchorPosition* AddSlide(engine::GameObject* go, float delay, engine::Vector2 from) {
  auto* slide = AddAnimatedUI<AnimatedAnchorPosition>(go, delay);
  auto* rect = go->GetTransform<engine::RectTransform>();
  const engine::Vector2 at = rect->anchoredPosition();
  slide->appearPosition = {at.x, at.y, 0};
  slide->disappearPosition = {at.x + from.x, at.y + from.y, 0};
  slide->rect = engine::Ref<engine::RectTransform>(rect);
  return slide;
}
