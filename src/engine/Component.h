#pragma once

#include <string>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct PointerEventData;

// A behaviour attached to a game object. The engine calls the lifecycle operations:
// Awake once when the object is first active, OnEnable/OnDisable as the component becomes
// active and enabled or stops being so, Start once before its first Update, Update and
// LateUpdate every frame, OnDestroy when it is deleted (only if it had woken).
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Active in the hierarchy and enabled: the state in which Update runs.
  bool isActiveAndEnabled() const { return enabledState_; }

  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Lifecycle callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Called on every component of an object whose parent changed.
  virtual void OnTransformParentChanged() {}

  // Trigger contacts of a collider on this object (the physics system calls them).
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}

  // Components that want the update calls say so; most UI parts do not. Asked once, when the
  // component wakes: the frame loop calls Update and LateUpdate only on those that said yes.
  virtual bool WantsUpdate() const { return true; }

 private:
  friend class GameObject;
  friend class Engine;

  void SyncEnabledState();

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;
  int engineSlot_ = -1;
  int updateSlot_ = -1;
};

}  // namespace engine

// Brings the template bodies above, which need the whole GameObject.
#include "engine/GameObject.h"
