#pragma once

#include "engine/Component.h"
#include "engine/Singleton.h"

// A component found or created on first access ("[@Name]"); it neither survives scene loads nor
// removes duplicates.
template <class T>
class SingletonMono : public engine::Component {
 public:
  static T* Instance() { return engine::FindOrCreate(slot_); }
  static T* instance() { return Instance(); }
  static bool IsInstanceValid() { return static_cast<bool>(slot_); }

 private:
  static inline engine::Ref<T> slot_;
};

// The first instance registers itself and survives scene loads; a later copy stays as it is,
// unregistered.
template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() { return slot_.Get(); }

  void Awake() override { engine::ClaimSingleton(slot_, static_cast<T*>(this), true, false); }
  void OnDestroy() override {
    if (slot_.Get() == static_cast<T*>(this)) slot_.Reset();
  }

 private:
  static inline engine::Ref<T> slot_;
};
