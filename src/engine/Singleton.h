#pragma once

#include <string>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Shared.h"

namespace engine {

// The class name without namespaces, as shown in object names ("[@AudioManager]").
std::string ShortTypeName(const std::type_info& type);

// Claims the static slot of a singleton component when it wakes. The first live instance wins;
// with keepAcrossLoads its object survives scene loads. A later copy either destroys its own
// object (destroyLaterCopy) or stays, unregistered. Returns whether self is the instance.
template <class T>
bool ClaimSingleton(Ref<T>& slot, T* self, bool keepAcrossLoads, bool destroyLaterCopy) {
  if (slot && slot.Get() != self) {
    if (destroyLaterCopy) GameObject::Destroy(self->gameObject());
    return false;
  }
  slot = Ref<T>(self);
  if (keepAcrossLoads) GameObject::DontDestroyOnLoad(self->gameObject());
  return true;
}

// Finds the live instance of T in the loaded scenes, or creates an object "[@T]" with one.
template <class T>
T* FindOrCreate(Ref<T>& slot) {
  if (slot) return slot.Get();
  if (T* found = GameObject::FindObjectOfType<T>(true)) {
    slot = Ref<T>(found);
    return found;
  }
  GameObject* g = GameObject::Create("[@" + ShortTypeName(typeid(T)) + "]");
  T* created = g->AddComponent<T>();
  if (!slot) slot = Ref<T>(created);
  return slot.Get();
}

// An instance slot in the engine's process-wide state that makes its instance on first use:
// Get() returns the live instance, or what Make() finds or creates.
template <auto M, auto Make>
class LazyInstance : public Shared<M> {
 public:
  using Shared<M>::operator=;
  auto* Get() const {
    if (auto* live = this->value().Get()) return live;
    return Make();
  }
};

// The same for a slot kept in the engine's process-wide state.
template <auto M, class T>
bool ClaimSingleton(const Shared<M>& slot, T* self, bool keepAcrossLoads, bool destroyLaterCopy) {
  return ClaimSingleton(slot.value(), self, keepAcrossLoads, destroyLaterCopy);
}
template <auto M>
auto* FindOrCreate(const Shared<M>& slot) {
  return FindOrCreate(slot.value());
}

}  // namespace engine
