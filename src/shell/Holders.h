#pragma once

#include "engine/Component.h"
#include "engine/Shared.h"
#include "engine/Singleton.h"
#include "shell/SingletonMono.h"

// The shell's hand-written singleton kind: the first instance registers and keeps its object
// across scene loads; a later copy destroys its own object.
template <class T>
class KeptSingleton : public engine::Component {
 public:
  static constexpr engine::Shared<&SingletonSlot<T>::instance> instance{};

  void Awake() override { engine::ClaimSingleton(instance, static_cast<T*>(this), true, true); }
  void OnDestroy() override {
    if (instance.Get() == static_cast<T*>(this)) instance.Reset();
  }
};

// Scene holders that only need to outlive scene loads.
class EventManager : public KeptSingleton<EventManager> {};
class ScreenManager : public KeptSingleton<ScreenManager> {};

// Touch sensitivity bounds; nothing reads them yet.
class PlayerSetting : public KeptSingleton<PlayerSetting> {
 public:
  static constexpr float minSensitivity = 200.0f;
  static constexpr float maxSensitivity = 600.0f;
  float currentSensitivity = 400.0f;
};

// Keeps the menu music's object across scene loads; every copy stays.
class MusicPlayer : public engine::Component {
 public:
  void Awake() override;
};
