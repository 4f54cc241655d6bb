/*
 * Switches a control on and off, shows its graphic to match, and lets a group keep its toggles
 * exclusive. An enabled toggle registers with its group; when it turns on, the group switches the
 * others off. Single changes pass through Set, while the group writes the state of its toggles
 * directly.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) g->Register(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::OnDestroy() {
  // The group holds plain pointers, so a toggle must leave the list before it goes. Removing one
  // that has already left does nothing.
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = group;
  if (group && isActiveAndEnabled()) {
    group->Register(this);
    // A toggle that joins while on takes over from the one that was on, without raising events.
    if (isOn_) group->NotifyToggleOn(*this, false);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool value, bool notify) {
  if (ToggleGroup* g = group_.Get(); g && isActiveAndEnabled()) {
    // The one toggle on in a group without switch-off stays on.
    if (!value && isOn_ && !g->allowSwitchOff && g->ActiveToggle() == this) return;
  }
  if (isOn_ == value) return;
  isOn_ = value;
  ShowGraphic();
  // The others are switched off before this toggle raises its own event, so a group change reports
  // the offs first.
  if (ToggleGroup* g = group_.Get(); g && value && isActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // Listeners may enable, disable or regroup toggles, which edits toggles_; looping over a copy
  // keeps the iteration valid.
  auto others = toggles_;
  for (Toggle* t : others) {
    if (t == &toggle || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  auto all = toggles_;
  for (Toggle* t : all) {
    if (!t->isOn_) continue;
    // Writing the flag directly passes by the check in Set that holds the last toggle on, so this
    // works with allowSwitchOff false too.
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : toggles_) {
    if (t->isOn_) return t;
  }
  return nullptr;
}

}  // namespace engine
