/*
 * Disables a button as soon as it is clicked and starts a timed routine that makes it clickable
 * again. Handlers are attached in OnEnable and removed by owner in OnDisable.
 */
#include "ui/DoubleClickPreventor.h"

#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonBase.h"

namespace {

engine::Routine FreeAfter(float seconds, engine::Ref<engine::Button> first, engine::Ref<engine::Button> second) {
  // Real time, so a paused or slowed game does not prolong the block.
  co_await engine::WaitForSecondsRealtime(seconds);
  if (first) first->SetInteractable(true);
  if (second) second->SetInteractable(true);
}

}  // namespace

void DoubleClickPreventor::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  // With the same button in both fields, OnEnable would attach two handlers and each click would
  // start two routines.
  if (leanButton == button) leanButton = nullptr;
}

void DoubleClickPreventor::OnEnable() {
  for (engine::Button* control : {button.Get(), leanButton.Get()}) {
    if (control) control->onClick.Add([this, control] { OnControlClick(*control); }, this);
  }
}

void DoubleClickPreventor::OnDisable() {
  for (engine::Button* control : {button.Get(), leanButton.Get()}) {
    if (control) control->onClick.RemoveOwner(this);
  }
}

void DoubleClickPreventor::OnControlClick(engine::Button& control) {
  control.SetInteractable(false);
  // The routine gets copies of the duration and both references, so it needs nothing from this
  // component while it waits.
  ButtonBase::StartOnCoreObject(FreeAfter(duration, button, leanButton));
}
