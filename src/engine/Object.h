#pragma once

#include <memory>
#include <string>

namespace engine {

// Base of everything the engine can destroy: game objects and components. Each carries a stable
// instance id and an anchor that weak handles (Ref) watch.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  // Marked when Destroy was called; the object is deleted at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  const std::shared_ptr<Object*>& Anchor() const { return anchor_; }

 protected:
  void MarkDestroying() { destroying_ = true; }

 private:
  friend class GameObject;
  friend class Engine;
  int instanceId_;
  bool destroying_ = false;
  std::shared_ptr<Object*> anchor_;
};

// A weak handle to an engine object: reads as null once the object has been deleted.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) anchor_ = static_cast<const Object*>(object)->Anchor();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return (anchor_ && *anchor_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() {
    anchor_.reset();
    ptr_ = nullptr;
  }

 private:
  std::shared_ptr<Object*> anchor_;
  T* ptr_ = nullptr;
};

}  // namespace engine
