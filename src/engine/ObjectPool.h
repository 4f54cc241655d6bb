#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

// Recycles engine objects. The pool holds weak handles, so an object destroyed behind its back
// (a scene unload) is skipped, never handed out. Take gives null when the create hook fails.
template <class T>
class ObjectPool {
 public:
  struct Hooks {
    std::function<T*()> create;
    std::function<void(T&)> onTake;
    std::function<void(T&)> onReturn;
    // The pool is full or being emptied: the object leaves for good.
    std::function<void(T&)> onDiscard;
  };

  static constexpr int kDefaultCapacity = 10;
  static constexpr int kDefaultMaxSize = 10000;

  explicit ObjectPool(Hooks hooks, bool collectionCheck = true, int defaultCapacity = kDefaultCapacity,
                      int maxSize = kDefaultMaxSize)
      : hooks_(std::move(hooks)), collectionCheck_(collectionCheck), maxSize_(std::max(1, maxSize)) {
    free_.reserve(static_cast<std::size_t>(std::max(0, defaultCapacity)));
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() = default;

  // A pooled object, or a new one; null when nothing could be made.
  T* Take() {
    T* object = nullptr;
    while (!free_.empty() && !object) {
      object = free_.back().Get();
      free_.pop_back();
    }
    if (!object) {
      if (!hooks_.create) return nullptr;
      object = hooks_.create();
      if (!object) return nullptr;
      ++countAll_;
    }
    if (hooks_.onTake) hooks_.onTake(*object);
    return object;
  }

  // Puts the object back; a second return of the same object is refused and logged.
  bool Return(T* object) {
    if (!object) return false;
    if (collectionCheck_) {
      for (const Ref<T>& held : free_) {
        if (held.Get() == object) {
          Log::Error("ObjectPool: the object was already returned to the pool");
          return false;
        }
      }
    }
    if (hooks_.onReturn) hooks_.onReturn(*object);
    if (static_cast<int>(Live()) < maxSize_) {
      free_.emplace_back(object);
    } else {
      --countAll_;
      if (hooks_.onDiscard) hooks_.onDiscard(*object);
    }
    return true;
  }

  // Discards every pooled object; objects out of the pool are not touched.
  void Clear() {
    std::vector<Ref<T>> pooled;
    pooled.swap(free_);
    for (const Ref<T>& held : pooled) {
      --countAll_;
      if (T* object = held.Get(); object && hooks_.onDiscard) hooks_.onDiscard(*object);
    }
  }

  int CountInactive() const { return static_cast<int>(Live()); }
  int CountAll() const { return countAll_; }
  int CountActive() const { return countAll_ - CountInactive(); }
  int maxSize() const { return maxSize_; }

 private:
  std::size_t Live() const {
    return static_cast<std::size_t>(
        std::count_if(free_.begin(), free_.end(), [](const Ref<T>& r) { return r.Get() != nullptr; }));
  }

  Hooks hooks_;
  bool collectionCheck_;
  int maxSize_;
  int countAll_ = 0;
  std::vector<Ref<T>> free_;
};

}  // namespace engine
