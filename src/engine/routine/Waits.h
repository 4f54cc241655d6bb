#pragma once

#include <coroutine>
#include <functional>

#include "engine/AsyncOperation.h"
#include "engine/routine/RoutineScheduler.h"

// What routines and tasks can co_await besides other routines and tasks.
namespace engine {

namespace detail {

RoutineScheduler& CurrentScheduler();
std::int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();

class FrameWait final : public WaitNode {
 public:
  explicit FrameWait(WaitNode::List list) : list_(list) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    frame_ = CurrentFrame();
    Suspend(h, list_);
  }
  void await_resume() const noexcept {}
  bool Ready() override { return list_ != WaitNode::List::AfterUpdate || CurrentFrame() > frame_; }

 private:
  WaitNode::List list_;
  std::int64_t frame_ = 0;
};

class TimeWait final : public WaitNode {
 public:
  TimeWait(double seconds, bool realtime) : seconds_(seconds), realtime_(realtime) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    start_ = Now();
    Suspend(h, WaitNode::List::AfterUpdate);
  }
  void await_resume() const noexcept {}
  // A small slack so that frames summing to the wait in floating point do not miss it by one.
  bool Ready() override { return Now() - start_ >= seconds_ - 1e-6; }

 private:
  double Now() const { return realtime_ ? CurrentRealTime() : CurrentGameTime(); }
  double seconds_;
  bool realtime_;
  double start_ = 0.0;
};

class ConditionWait final : public WaitNode {
 public:
  ConditionWait(std::function<bool()> predicate, bool until) : predicate_(std::move(predicate)), until_(until) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h, WaitNode::List::AfterUpdate);
  }
  void await_resume() const noexcept {}
  bool Ready() override;

 private:
  std::function<bool()> predicate_;
  bool until_;
};

class OperationWait final : public WaitNode {
 public:
  explicit OperationWait(AsyncOperationPtr op) : op_(std::move(op)) {}
  bool await_ready() const noexcept { return !op_ || op_->isDone(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h, WaitNode::List::AfterUpdate);
  }
  void await_resume() const noexcept {}
  bool Ready() override { return op_->isDone(); }

 private:
  AsyncOperationPtr op_;
};

class HandleWait final : public WaitNode {
 public:
  explicit HandleWait(RoutineHandle handle) : handle_(handle) {}
  bool await_ready() const;
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h, WaitNode::List::AfterUpdate);
  }
  void await_resume() const noexcept {}
  bool Ready() override { return !await_ready(); }

 private:
  RoutineHandle handle_;
};

}  // namespace detail

// Resumes on the next frame, after the components' Update.
inline detail::FrameWait NextFrame() {
  return detail::FrameWait(WaitNode::List::AfterUpdate);
}
// Resumes at the end of this frame, after drawing.
inline detail::FrameWait EndOfFrame() {
  return detail::FrameWait(WaitNode::List::EndOfFrame);
}

// Game seconds (follow the time scale). The object can be kept and awaited again and again, by
// several routines at once.
class WaitForSeconds {
 public:
  explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
  detail::TimeWait operator co_await() const { return detail::TimeWait(seconds_, false); }
  float seconds() const { return seconds_; }

 private:
  float seconds_;
};

// Real seconds, unaffected by the time scale.
class WaitForSecondsRealtime {
 public:
  explicit WaitForSecondsRealtime(float seconds) : seconds_(seconds) {}
  detail::TimeWait operator co_await() const { return detail::TimeWait(seconds_, true); }
  float seconds() const { return seconds_; }

 private:
  float seconds_;
};

// Checked once a frame after Update, from the frame in which the wait began.
inline detail::ConditionWait WaitUntil(std::function<bool()> predicate) {
  return detail::ConditionWait(std::move(predicate), true);
}
inline detail::ConditionWait WaitWhile(std::function<bool()> predicate) {
  return detail::ConditionWait(std::move(predicate), false);
}

// Waits until the operation is done (at once when it already is).
inline detail::OperationWait operator co_await(AsyncOperationPtr op) {
  return detail::OperationWait(std::move(op));
}
// Waits until a routine started elsewhere has ended or was stopped.
inline detail::HandleWait operator co_await(RoutineHandle handle) {
  return detail::HandleWait(handle);
}

}  // namespace engine
