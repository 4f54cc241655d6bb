#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "engine/routine/RoutineScheduler.h"

namespace engine {

class Component;

// The return type of a routine: a coroutine that the frame loop resumes. It does not run until it
// is started (StartRoutine, StartGlobalRoutine) or awaited by another coroutine, which then waits
// for it to end. An exception that escapes a started routine is logged and ends it.
class Routine {
 public:
  struct promise_type : detail::PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() {
      auto h = std::coroutine_handle<promise_type>::from_promise(*this);
      self = h;
      return Routine(h);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Awaiting a routine runs it at once, inside the awaiting one, which resumes when it ends.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      auto& p = child.promise();
      p.root = parent.promise().root;
      p.parent = &parent.promise();
      p.continuation = parent;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Starts a routine owned by a component: it stops when the component is disabled (no longer
// active and enabled) or destroyed. Refused, with a warning, on an inactive or disabled owner.
RoutineHandle StartRoutine(Component* owner, Routine routine);
// Starts a routine owned by no object (static managers); it runs until it ends or is stopped.
RoutineHandle StartGlobalRoutine(Routine routine);
// Safe from inside the routine itself (it is not resumed again) and from other routines.
void StopRoutine(RoutineHandle handle);
void StopAllRoutines(Component* owner);
bool IsRoutineRunning(RoutineHandle handle);

}  // namespace engine
