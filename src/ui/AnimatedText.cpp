/*
 * Scrolls a label that is too wide for its frame. SetText resets the label and asks for a width
 * check, which runs a frame later and either applies the default alignment or starts the first
 * scroll leg; each finished leg starts the opposite one. While inactive, checkingOnActive
 * remembers a check still owed and tweenRunning a leg to resume, and OnEnable picks up whichever
 * applies.
 */
#include "ui/AnimatedText.h"

#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

void AnimatedText::SetText(const std::string& text) {
  KillTweens();
  // A check still waiting for the old text's size would start a second scroll.
  if (checkingCoroutine) engine::StopRoutine(checkingCoroutine);
  checkingCoroutine = {};
  if (!label) return;
  label->SetText(text);
  checkingOnActive = false;
  tweenRunning = false;
  // A killed leg leaves the label wherever it had got to, so the new text starts from zero.
  if (engine::RectTransform* r = LabelRect()) r->SetAnchoredPosition({0, 0});
  if (label->gameObject()->activeInHierarchy()) {
    BeginCheck();
  } else {
    checkingOnActive = true;
  }
}

void AnimatedText::OnEnable() {
  if (checkingOnActive) {
    BeginCheck();
  } else if (tweenRunning) {
    engine::Tweens::Resume(engine::TweenId(this));
  }
}

void AnimatedText::OnDisable() {
  engine::Tweens::Pause(engine::TweenId(this));
  // The check dies with the routine; owe it for the next activation.
  if (checkingCoroutine && engine::IsRoutineRunning(checkingCoroutine)) checkingOnActive = true;
  checkingCoroutine = {};
}

void AnimatedText::OnDestroy() {
  KillTweens();
}

void AnimatedText::BeginCheck() {
  if (!gameObject()->activeInHierarchy() || !isActiveAndEnabled()) {
    checkingOnActive = true;
    return;
  }
  checkingOnActive = false;
  checkingCoroutine = engine::StartRoutine(this, Check());
}

engine::Routine AnimatedText::Check() {
  // The label takes its new size in this frame's layout pass.
  co_await engine::NextFrame();
  // The check is no longer pending, so a later OnDisable must not count it as owed.
  checkingCoroutine = {};
  engine::RectTransform* labelRect = LabelRect();
  if (!labelRect || !rect) co_return;
  // With a label of 300 and a frame of 200, offset is 100. At the default margin 20 and speed 50,
  // the left leg ends at x -120 and lasts 120 / 50 = 2.4 seconds.
  offset = labelRect->width() - rect->width();
  if (offset > 0.0f) {
    // The legs' targets assume a left pivot and anchor, where x 0 puts the label's left edge on
    // its parent's.
    ApplyAlignment(Alignment::Left);
    ScrollLeft();
  } else {
    KillTweens();
    ApplyAlignment(defaultAlignment);
  }
}

void AnimatedText::ApplyAlignment(Alignment alignment) {
  engine::RectTransform* r = LabelRect();
  if (!r) return;
  engine::Vector2 anchor{0.0f, 0.5f};
  engine::TextAlign align = engine::TextAlign::Left;
  switch (alignment) {
    case Alignment::Left: break;
    case Alignment::Right:
      anchor = {1.0f, 0.5f};
      align = engine::TextAlign::Right;
      break;
    // Centred by its pivot and anchors; the text itself stays left-aligned in its own rect.
    case Alignment::Center: anchor = {0.5f, 0.5f}; break;
  }
  label->SetAlignment(align);
  // Pivot and anchors use the same point, so position 0,0 lines up that point of the label with
  // its parent's.
  r->SetPivot(anchor);
  r->SetAnchors(anchor, anchor);
  r->SetAnchoredPosition({0, 0});
}

void AnimatedText::ScrollLeft() {
  engine::RectTransform* r = LabelRect();
  // The speed is a divisor below; at zero or less the text simply stays still.
  if (!r || speed <= 0.0f) return;
  tweenRunning = true;
  engine::UiTweens::AnchorPosX(*r, -offset - margin, (offset + margin) / speed)
      .SetId(engine::TweenId(this))
      .OnComplete([this] {
        tweenRunning = false;
        if (label && label->gameObject()->activeSelf()) ScrollRight();
      });
}

void AnimatedText::ScrollRight() {
  engine::RectTransform* r = LabelRect();
  if (!r || speed <= 0.0f) return;
  tweenRunning = true;
  engine::UiTweens::AnchorPosX(*r, margin, (margin + offset) / speed).SetId(engine::TweenId(this)).OnComplete([this] {
    tweenRunning = false;
    if (label && label->gameObject()->activeSelf()) ScrollLeft();
  });
}

void AnimatedText::KillTweens() {
  engine::Tweens::Kill(engine::TweenId(this));
}

engine::RectTransform* AnimatedText::LabelRect() const {
  return label ? label->rectTransform() : nullptr;
}
