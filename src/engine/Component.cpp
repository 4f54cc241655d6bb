/*
 * Turns changes of activity into lifecycle calls: SyncEnabledState compares the state a component
 * should have with the one last reported and calls OnEnable or OnDisable only on a difference.
 * Waking also registers the component with the engine, which queues its Start.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

Component::~Component() {
  if (engineSlot_ >= 0) {
    if (Engine* e = Engine::TryCurrent()) e->UnregisterComponent(this);
  }
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(const std::string& t) const {
  return gameObject_->CompareTag(t);
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  SyncEnabledState();
}

void Component::SyncEnabledState() {
  if (!gameObject_) return;
  bool active = gameObject_->activeInHierarchy() && !IsDestroying();
  if (active && !awoken_) {
    // Set before Awake, so a nested sync from inside Awake cannot wake the component twice.
    awoken_ = true;
    if (Engine* e = Engine::TryCurrent()) e->RegisterComponent(this);
    Awake();
    // Awake may have deactivated or destroyed the object, so the earlier answer no longer counts.
    active = gameObject_->activeInHierarchy() && !IsDestroying();
  }
  bool want = active && enabled_ && awoken_;
  if (want == enabledState_) return;
  // Stored before the callback: a handler that disables its own component then gets the matching
  // OnDisable.
  enabledState_ = want;
  if (want) {
    if (!started_) {
      if (Engine* e = Engine::TryCurrent()) e->NoteEnabled();
    }
    OnEnable();
  } else {
    OnDisable();
  }
}

}  // namespace engine
