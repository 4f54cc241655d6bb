#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Identifies one subscription; returned by Add, given back to Remove.
using EventHandle = std::uint64_t;

// A multicast event. Handlers may add or remove handlers (themselves included), raise the same
// event again or destroy objects while it is being raised: a handler removed during a dispatch is
// not called later in it, one added during a dispatch is first called by the next dispatch.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventHandle Add(Handler handler, const void* owner = nullptr) {
    EventHandle handle = ++lastHandle_;
    entries_.push_back({handle, owner, std::make_shared<Handler>(std::move(handler))});
    return handle;
  }
  EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }

  void Remove(EventHandle handle) {
    for (auto& e : entries_) {
      if (e.handle == handle) e.handler.reset();
    }
    Compact();
  }
  // Removes every handler added with this owner.
  void RemoveOwner(const void* owner) {
    if (!owner) return;
    for (auto& e : entries_) {
      if (e.owner == owner) e.handler.reset();
    }
    Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.handler.reset();
    Compact();
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
      // Keep the handler alive even if it removes itself while running.
      std::shared_ptr<Handler> handler = entries_[i].handler;
      if (handler) (*handler)(args...);
    }
    --depth_;
    Compact();
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  size_t Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handler != nullptr; }));
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    EventHandle handle;
    const void* owner;
    std::shared_ptr<Handler> handler;
  };

  void Compact() {
    if (depth_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handler; }),
                   entries_.end());
  }

  std::vector<Entry> entries_;
  EventHandle lastHandle_ = 0;
  int depth_ = 0;
};

}  // namespace engine
