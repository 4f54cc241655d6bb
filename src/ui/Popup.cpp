/*
 * Runs a popup's life from Show to Hide. Show activates the root and the window, joins the
 * back-key stack and starts the appear wait; Hide leaves the stack, switches the window off at
 * once and keeps the root active until the disappear wait ends. Being on the back-key stack also
 * marks the popup as shown, which Disappear relies on.
 */
#include "ui/Popup.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"

void Popup::Awake() {
  _waitAppear.emplace(appearDuration);
  _waitDisappear.emplace(disappearDuration);
}

void Popup::OnDestroy() {
  // The stack and the tweens both know this popup by pointer, so both must drop it here.
  BackPressHandler::RemoveListener(this);
  engine::Tweens::Kill(this);
}

void Popup::Show(std::function<void()> onShown, std::function<void()> onClosed) {
  isUserClosed = false;
  preAppearingEvent.Invoke();
  // A show during the disappear wait takes the popup back.
  engine::StopRoutine(disappearing_);
  engine::StopRoutine(appearing_);
  // The first activation can run Awake, which makes the waits, so they are checked only after this
  // line.
  gameObject()->SetActive(true);
  if (!_waitAppear) {
    // Under an inactive parent the popup has not woken yet.
    _waitAppear.emplace(appearDuration);
    _waitDisappear.emplace(disappearDuration);
  }
  showCallback = std::move(onShown);
  hideCallback = std::move(onClosed);
  BackPressHandler::AddListener(this);
  SetWindow(true);
  PopIn();
  if (!isActiveAndEnabled()) {
    // No routine starts here, so onShown does not run; the close callback stays stored for a later
    // Hide.
    engine::Log::Error("Popup " + gameObject()->name() + " cannot appear under an inactive parent");
    return;
  }
  appearing_ = engine::StartRoutine(this, Appear());
}

engine::Routine Popup::Appear() {
  co_await *_waitAppear;
  if (showCallback) showCallback();
  OnAppeared();
}

void Popup::OnAppeared() {
  onAppearedEvent.Invoke();
}

void Popup::OnDisappeared() {
  onDisappearedEvent.Invoke();
}

void Popup::Hide() {
  Hide(hideCallback);
}

void Popup::Hide(std::function<void()> onClosed) {
  BackPressHandler::RemoveListener(this);
  SetWindow(false);
  // Hiding during the appear wait cancels onShown and the appeared event.
  engine::StopRoutine(appearing_);
  if (gameObject()->activeSelf() && gameObject()->activeInHierarchy() && isActiveAndEnabled()) {
    // A second Hide during the wait starts it again with its own callback; the earlier callback is
    // dropped.
    engine::StopRoutine(disappearing_);
    disappearing_ = engine::StartRoutine(this, Disappear(std::move(onClosed)));
    return;
  }
  if (onClosed) onClosed();
}

engine::Routine Popup::Disappear(std::function<void()> onClosed) {
  co_await *_waitDisappear;
  // The root is still active here, so a notice raised from this callback is queued by PopupManager
  // and shown after OnDisappeared.
  if (onClosed) onClosed();
  // The close callback may have shown this popup again.
  if (BackPressHandler::Contains(this)) co_return;
  gameObject()->SetActive(false);
  OnDisappeared();
}

void Popup::UserClose() {
  isUserClosed = true;
  Hide();
}

bool Popup::OnBackPress() {
  if (!hideOnBackPress) return false;
  // Only the back key reports onUserClose; a background click just hides.
  InvokeUserClose();
  Hide();
  // Hide has already taken the popup off the stack.
  return false;
}

void Popup::OnBackgroundClick() {
  if (hideOnBackPress) Hide();
}

void Popup::InvokeUserClose() {
  if (onUserClose) onUserClose();
}

bool Popup::IsVisible() const {
  const engine::GameObject* w = window.Get();
  // With a window this turns false as soon as Hide starts, although the root is still active.
  return gameObject()->activeInHierarchy() && (!w || w->activeSelf());
}

void Popup::PopIn() {
  engine::GameObject* w = window.Get();
  if (!popIn || !w) return;
  // A quick second Show would otherwise leave two tweens driving the same scale.
  engine::Tweens::Kill(this);
  w->transform().SetLocalScale({kPopInScale, kPopInScale, 1.0f});
  engine::Tweens::Scale(w->transform(), 1.0f, appearDuration)
      .SetEase(engine::Ease::OutBack)
      .SetUpdate(true)
      .SetId(this);
}

void Popup::SetWindow(bool on) {
  if (engine::GameObject* w = window.Get()) w->SetActive(on);
}
