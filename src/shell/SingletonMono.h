#pragma once

#include "engine/Component.h"
#include "engine/Shared.h"
#include "engine/Singleton.h"

// The instance slot of one singleton type, kept in the engine's process-wide state.
template <class T>
struct SingletonSlot {
  engine::Ref<T> instance;
};

// A component found or created on first access ("[@Name]"); it neither survives scene loads nor
// removes duplicates.
template <class T>
class SingletonMono : public engine::Component {
  static T* FindOrMake() { return engine::FindOrCreate(engine::StateOf<SingletonSlot<T>>().instance); }

 public:
  static constexpr engine::LazyInstance<&SingletonSlot<T>::instance, &SingletonMono::FindOrMake> instance{};
  static bool IsInstanceValid() { return static_cast<bool>(instance.value()); }
};

// The first instance registers itself and survives scene loads; a later copy stays as it is,
// unregistered.
template <class T>
class Singleton : public engine::Component {
 public:
  static constexpr engine::Shared<&SingletonSlot<T>::instance> instance{};

  void Awake() override { engine::ClaimSingleton(instance, static_cast<T*>(this), true, false); }
  void OnDestroy() override {
    if (instance.Get() == static_cast<T*>(this)) instance.Reset();
  }
};
