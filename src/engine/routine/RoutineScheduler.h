#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/routine/RoutineFrames.h"

namespace engine {

class Engine;
class Component;
class Routine;
class RoutineScheduler;
class WorkerPool;
struct RoutineState;

namespace detail {

// What every coroutine of the engine (routines and tasks) shares, so that one set of awaitables
// serves both and the scheduler can tear down whatever is still suspended.
struct PromiseBase {
  std::coroutine_handle<> self;
  RoutineState* root = nullptr;   // the started routine this frame runs for; null inside tasks
  PromiseBase* parent = nullptr;  // the coroutine waiting for this one to end
  bool isTask = false;
  bool detached = false;   // tasks: nobody holds the task object any more
  bool abandoned = false;  // the engine went away while this frame was suspended

  // Frames come from the engine's store of reused frames, not one heap block per start.
  static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
  static void operator delete(void* frame) noexcept { RoutineFrames::Release(frame); }
};

}  // namespace detail

// One suspension of a coroutine: the awaiter object itself, living in the suspended frame. The
// scheduler keeps borrowed pointers to these; destroying the frame unregisters them.
class WaitNode {
 public:
  enum class List { AfterUpdate, EndOfFrame, External, Count };

  WaitNode() = default;
  WaitNode(const WaitNode&) = delete;
  WaitNode& operator=(const WaitNode&) = delete;
  virtual ~WaitNode();

  // Polled once per pass of its list; External nodes are resumed by whoever finishes them.
  virtual bool Ready() { return true; }

  template <class P>
  void Suspend(std::coroutine_handle<P> h, List list) {
    Attach(h, &h.promise(), list);
  }
  bool registered() const { return scheduler_ != nullptr; }
  RoutineScheduler* scheduler() const { return scheduler_; }

 private:
  friend class RoutineScheduler;
  void Attach(std::coroutine_handle<> h, detail::PromiseBase* promise, List list);

  std::coroutine_handle<> handle_;
  detail::PromiseBase* promise_ = nullptr;
  RoutineScheduler* scheduler_ = nullptr;
  List list_ = List::AfterUpdate;
  int index_ = -1;
};

// Identifies one started routine; empty when the start was refused.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// The engine service that runs routines and resumes suspended tasks: routines waiting for the
// next frame, for time or for a condition resume after Update; end-of-frame waits at EndOfFrame.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once until its first suspension. A null owner makes a global routine.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  int RunningCount() const;
  // Suspended coroutines, routines and tasks alike.
  int WaitingCount() const;

  // Resumes a node of the External list (a worker finished); ignored when no longer registered.
  void ResumeExternal(WaitNode& node);
  WorkerPool& workers();
  // Blocks until the worker jobs submitted so far have ended (their results posted to the next
  // frame), at most maxSeconds; true when they have. Nothing to wait for before the pool starts.
  bool WaitForWorkers(double maxSeconds);

  void Register(WaitNode& node, std::coroutine_handle<> h, detail::PromiseBase* promise, WaitNode::List list);
  void Cancel(WaitNode& node);

 private:
  void RunPass(WaitNode::List list);
  void Sweep();
  void Resume(WaitNode& node);
  void ResumeChain(RoutineState& state, std::coroutine_handle<> h);
  void StopState(RoutineState& state);
  void DestroyState(RoutineState& state);
  void Compact(WaitNode::List list);
  void AbandonAll();
  RoutineState* FindState(std::uint64_t id) const;

  Engine& engine_;
  int afterUpdateHook_ = 0;
  int endOfFrameHook_ = 0;
  std::vector<std::unique_ptr<RoutineState>> states_;  // null slots until compaction
  std::vector<std::unique_ptr<RoutineState>> spare_;   // ended states, reused by the next start
  std::vector<WaitNode*> lists_[static_cast<int>(WaitNode::List::Count)];
  int holes_[static_cast<int>(WaitNode::List::Count)] = {};
  std::uint64_t nextId_ = 1;
  int passDepth_ = 0;
  bool shuttingDown_ = false;
  std::unique_ptr<WorkerPool> workers_;
};

}  // namespace engine
