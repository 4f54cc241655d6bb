#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Event.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Waits.h"

namespace engine {

// Raised with the message of every task failure that nobody awaited (the failure is also logged at
// error level); the crash log listens here.
Event<const std::string&>& UnobservedTaskFailure();

namespace detail {

struct TaskPromiseCore : PromiseBase {
  TaskPromiseCore() { isTask = true; }
  bool done = false;
  bool observed = false;
  std::exception_ptr error;
  std::coroutine_handle<> continuation;

  void unhandled_exception() noexcept { error = std::current_exception(); }
  // The failure of a task whose result nobody will read.
  void ReportIfUnobserved();
};

template <class T>
struct TaskValue {
  std::optional<T> value;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};
template <>
struct TaskValue<void> {
  void return_void() noexcept {}
};

}  // namespace detail

// An asynchronous operation written as a coroutine. It starts at once and runs until its first
// suspension; it resumes on the frame loop. Awaiting it (from a task or a routine) gives its result
// or rethrows its failure. A task whose object is dropped runs on to its end; a failure then is
// unobserved and goes to UnobservedTaskFailure.
template <class T = void>
class Task {
 public:
  struct promise_type : detail::TaskPromiseCore, detail::TaskValue<T> {
    Task get_return_object() {
      auto h = std::coroutine_handle<promise_type>::from_promise(*this);
      self = h;
      return Task(h);
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        p.done = true;
        if (p.continuation) return p.continuation;
        if (p.detached) {
          p.ReportIfUnobserved();
          h.destroy();
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Release(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool IsCompleted() const { return !handle_ || handle_.promise().done; }
  bool IsFaulted() const { return handle_ && handle_.promise().done && handle_.promise().error; }
  // The failure's message, once done; reading it counts as observing the failure.
  std::string ErrorMessage() const {
    if (!IsFaulted()) return {};
    handle_.promise().observed = true;
    try {
      std::rethrow_exception(handle_.promise().error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown exception";
    }
  }
  // The result once completed without failure; empty before.
  template <class U = T>
  requires(!std::is_void_v<U>) const std::optional<U>& Result() const {
    static const std::optional<U> none;
    if (!handle_ || !handle_.promise().done) return none;
    return handle_.promise().value;
  }

  class Awaiter final : public WaitNode {
   public:
    Awaiter(Handle task, bool move) : task_(task), move_(move) {}
    ~Awaiter() override {
      if (chained_ && task_ && !task_.promise().done) {
        task_.promise().continuation = {};
        task_.promise().parent = nullptr;
      }
    }
    bool await_ready() const noexcept { return !task_ || task_.promise().done; }
    // A routine polls the task from the frame loop, so its owner checks apply when it resumes;
    // a task continues straight from the awaited one's end.
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      if (h.promise().root) {
        Suspend(h, WaitNode::List::AfterUpdate);
      } else {
        task_.promise().continuation = h;
        task_.promise().parent = &h.promise();
        chained_ = true;
      }
    }
    T await_resume() {
      auto& p = task_.promise();
      p.observed = true;
      if (p.error) std::rethrow_exception(p.error);
      if constexpr (!std::is_void_v<T>) {
        if (move_) return std::move(*p.value);
        return *p.value;
      }
    }
    bool Ready() override { return task_.promise().done; }

   private:
    Handle task_;
    bool move_;
    bool chained_ = false;
  };
  Awaiter operator co_await() && noexcept { return Awaiter(handle_, true); }
  Awaiter operator co_await() & noexcept { return Awaiter(handle_, false); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  void Release() {
    if (!handle_) return;
    auto& p = handle_.promise();
    if (p.done || p.abandoned) {
      if (p.done) p.ReportIfUnobserved();
      handle_.destroy();
    } else {
      p.detached = true;
    }
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {

template <class T>
struct WorkerResult {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
  WaitNode* node = nullptr;  // main thread only
};

// Hands a job to the worker pool of the scheduler.
void SubmitWork(RoutineScheduler& scheduler, std::function<void()> job);
void PostToMainThread(std::function<void()> fn);

template <class T>
class WorkerWait final : public WaitNode {
 public:
  explicit WorkerWait(std::function<T()> work) : work_(std::move(work)), result_(std::make_shared<WorkerResult<T>>()) {}
  ~WorkerWait() override { result_->node = nullptr; }
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h, WaitNode::List::External);
    result_->node = this;
    SubmitWork(*scheduler(), [result = result_, work = std::move(work_)]() mutable {
      try {
        if constexpr (std::is_void_v<T>) {
          work();
        } else {
          result->value.emplace(work());
        }
      } catch (...) {
        result->error = std::current_exception();
      }
      PostToMainThread([result] {
        if (result->node && result->node->scheduler()) result->node->scheduler()->ResumeExternal(*result->node);
      });
    });
  }
  T await_resume() {
    if (result_->error) std::rethrow_exception(result_->error);
    if constexpr (!std::is_void_v<T>) return std::move(*result_->value);
  }

 private:
  std::function<T()> work_;
  std::shared_ptr<WorkerResult<T>> result_;
};

}  // namespace detail

// Runs the work on a worker thread; the awaiting coroutine resumes on the frame loop with its
// result (or its exception). The work must not touch game objects.
template <class T>
Task<T> RunOnWorker(std::function<T()> work) {
  if constexpr (std::is_void_v<T>) {
    co_await detail::WorkerWait<void>(std::move(work));
  } else {
    co_return co_await detail::WorkerWait<T>(std::move(work));
  }
}
template <class F>
requires(!std::is_same_v<std::decay_t<F>, std::function<std::invoke_result_t<F&>()>>) auto RunOnWorker(F work)
    -> Task<std::invoke_result_t<F&>> {
  return RunOnWorker<std::invoke_result_t<F&>>(std::function<std::invoke_result_t<F&>()>(std::move(work)));
}

}  // namespace engine
