/*
 * Opens and closes a window by tweening its canvas group and scale. The wanted state is stored
 * first and older transitions are killed, so the latest call decides where the window ends up.
 * Events follow only if the state really changed.
 */
#include "engine/ui/UIWindow.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTweens.h"

namespace engine {

void UIWindow::Awake() {
  on_ = gameObject()->activeSelf();
}

void UIWindow::OnDestroy() {
  // The tweens and their completion callback hold this pointer and must not run after the window
  // is gone.
  Tweens::KillTarget(this);
}

CanvasGroup* UIWindow::Group() {
  CanvasGroup* group = GetComponent<CanvasGroup>();
  return group ? group : gameObject()->AddComponent<CanvasGroup>();
}

void UIWindow::TurnOn(bool instant) {
  const bool changed = !on_;
  on_ = true;
  Tweens::KillTarget(this);
  gameObject()->SetActive(true);
  CanvasGroup* group = Group();
  group->interactable = true;
  group->blocksRaycasts = true;
  if (instant) {
    group->SetAlpha(1.0f);
    transform().SetLocalScale({1, 1, 1});
  } else {
    // A call on a window that is already on carries on from its current alpha and scale instead of
    // restarting.
    if (changed) {
      group->SetAlpha(0.0f);
      transform().SetLocalScale({kStartScale, kStartScale, 1});
    }
    // Both tweens take the window as target so that KillTarget(this) finds them.
    UiTweens::Fade(*group, 1.0f, kOnDuration).SetUpdate(true).SetTarget(this);
    Tweens::Scale(transform(), Vector3{1, 1, 1}, kOnDuration).SetUpdate(true).SetTarget(this);
  }
  if (!changed) return;
  OnToggle.Invoke(true);
  OnOn.Invoke();
}

void UIWindow::TurnOff(bool instant) {
  const bool changed = on_;
  on_ = false;
  Tweens::KillTarget(this);
  CanvasGroup* group = Group();
  // A closing window takes no more taps.
  group->interactable = false;
  group->blocksRaycasts = false;
  // A window hidden by an inactive parent skips the fade and is deactivated straight away.
  if (instant || !gameObject()->activeInHierarchy()) {
    gameObject()->SetActive(false);
  } else {
    UiTweens::Fade(*group, 0.0f, kOffDuration).SetUpdate(true).SetTarget(this).OnComplete([this] {
      if (!on_) gameObject()->SetActive(false);
    });
  }
  if (!changed) return;
  OnToggle.Invoke(false);
  OnOff.Invoke();
}

}  // namespace engine
