/*
 * Two components that redo their layout later, not in the call that asks for it. OnEnable goes
 * through UpdateSize, which starts a routine only on an active object; the routine waits, then
 * rebuilds the rect or marks the fitter dirty.
 */
#include "ui/layout/RectTransformUpdater.h"

#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace {

bool ActiveSelfAndInHierarchy(const engine::Component& c) {
  const engine::GameObject* o = c.gameObject();
  return o && o->activeSelf() && o->activeInHierarchy();
}

}  // namespace

void RectTransformUpdater::OnEnable() {
  UpdateSize();
}

void RectTransformUpdater::UpdateSize() {
  if (ActiveSelfAndInHierarchy(*this)) engine::StartRoutine(this, Rebuild());
}

engine::Routine RectTransformUpdater::Rebuild() {
  // A delay of zero or less still waits one frame.
  if (delayUpdate > 0.0f) {
    co_await engine::WaitForSecondsRealtime(delayUpdate);
  } else {
    co_await engine::NextFrame();
  }
  if (auto* rect = gameObject()->GetTransform<engine::RectTransform>()) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }
}

void ContentSizeFitterUpdate::OnEnable() {
  // This override hides the base one, so the fitter's own enabling has to be called explicitly.
  engine::ContentSizeFitter::OnEnable();
  UpdateSize();
}

void ContentSizeFitterUpdate::UpdateSize() {
  if (ActiveSelfAndInHierarchy(*this)) engine::StartRoutine(this, Refit());
}

engine::Routine ContentSizeFitterUpdate::Refit() {
  co_await engine::NextFrame();
  SetDirty();
}
