/*
 * Resumes suspended coroutines from two engine hooks, one after Update and one at the end of the
 * frame. A suspended awaiter sits in a wait list as a borrowed pointer; a pass polls the nodes of
 * its list, while External nodes come back through ResumeExternal. A started routine also has a
 * RoutineState, which carries its owner and stop flag, and a coroutine without one is resumed
 * directly. Stopping and cancelling only leave null slots in states_ and lists_, and the outermost
 * pass closes them at its end, so indexes hold while a list is being walked.
 */
#include "engine/routine/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Task.h"
#include "engine/routine/Waits.h"
#include "engine/routine/WorkerPool.h"

namespace engine {

// running counts the resumes of this routine now on the call stack; its frame may only be
// destroyed at 0. slot is its index in states_, rewritten when a pass compacts. hasOwner tells a
// global routine from one whose owner reference has come to yield null.
struct RoutineState {
  std::uint64_t id = 0;
  Ref<Component> owner;
  bool hasOwner = false;
  Routine routine;
  int running = 0;
  bool stopped = false;
  size_t slot = 0;
};

namespace {

// Active in the hierarchy and enabled, or about to be (a routine may start from Awake).
bool OwnerAlive(const Component* c) {
  return c && !c->IsDestroying() && c->enabled() && c->gameObject() && c->gameObject()->activeInHierarchy();
}

std::string Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

namespace detail {

RoutineScheduler& CurrentScheduler() {
  return Engine::Current().Get<RoutineScheduler>();
}
std::int64_t CurrentFrame() {
  return Engine::Current().time().frameCount;
}
double CurrentGameTime() {
  return Engine::Current().time().time;
}
double CurrentRealTime() {
  return Engine::Current().time().unscaledTime;
}

// A predicate that throws ends the wait: the error is logged and the coroutine goes on, instead of
// failing again every frame. An empty predicate counts as false, so WaitWhile with one is ready at
// its first poll.
bool ConditionWait::Ready() {
  try {
    bool holds = predicate_ && predicate_();
    return until_ ? holds : !holds;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine wait condition threw: ") + e.what());
  } catch (...) {
    Log::Error("Routine wait condition threw an unknown exception");
  }
  return true;
}

bool HandleWait::await_ready() const {
  return !CurrentScheduler().IsRunning(handle_);
}

void TaskPromiseCore::ReportIfUnobserved() {
  if (!error || observed) return;
  // Set before the listeners run, so one failure is reported at most once.
  observed = true;
  try {
    std::string message = Describe(error);
    Log::Error("Unobserved task exception: " + message);
    UnobservedTaskFailure().Invoke(message);
  } catch (...) {
    // Reporting must not take the frame loop down with it.
  }
}

void SubmitWork(RoutineScheduler& scheduler, std::function<void()> job) {
  scheduler.workers().Submit(std::move(job));
}

void PostToMainThread(std::function<void()> fn) {
  MainThread::Post(std::move(fn));
}

}  // namespace detail

Event<const std::string&>& UnobservedTaskFailure() {
  static Event<const std::string&> event;
  return event;
}

// With a coroutine waiting on this one, the exception is kept in the promise. Otherwise nobody is
// left to receive it, so it is logged and the frame goes on to its final suspension.
void Routine::promise_type::unhandled_exception() {
  if (continuation) {
    error = std::current_exception();
    return;
  }
  Log::Error("Routine stopped by an exception: " + Describe(std::current_exception()));
}

// Does work only when the frame is destroyed while suspended; after a normal resume, Cancel has
// already cleared scheduler_.
WaitNode::~WaitNode() {
  if (scheduler_) scheduler_->Cancel(*this);
}

void WaitNode::Attach(std::coroutine_handle<> h, detail::PromiseBase* promise, List list) {
  detail::CurrentScheduler().Register(*this, h, promise, list);
}

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {
  // Worker results come back through the main-thread queue.
  engine_.Get<MainThreadQueue>();
  afterUpdateHook_ = engine_.AddHook(FramePhase::AfterUpdate, [this] { RunPass(WaitNode::List::AfterUpdate); });
  endOfFrameHook_ = engine_.AddHook(FramePhase::EndOfFrame, [this] { RunPass(WaitNode::List::EndOfFrame); });
}

RoutineScheduler::~RoutineScheduler() {
  engine_.RemoveHook(afterUpdateHook_);
  engine_.RemoveHook(endOfFrameHook_);
  shuttingDown_ = true;
  // Joins the worker threads, so jobs begun earlier have ended before the frames below are
  // destroyed.
  workers_.reset();
  for (size_t i = 0; i < states_.size(); ++i) {
    // The slot is emptied first, so destructors run by the frame no longer find this state.
    std::unique_ptr<RoutineState> state = std::move(states_[i]);
    state.reset();
  }
  states_.clear();
  spare_.clear();
  AbandonAll();
}

// Tasks still suspended when the engine goes: a detached one is destroyed with everything it
// awaits; one whose task object is still held is left for that object to destroy.
void RoutineScheduler::AbandonAll() {
  for (auto& list : lists_) {
    for (size_t i = 0; i < list.size(); ++i) {
      WaitNode* node = list[i];
      if (!node) continue;
      detail::PromiseBase* top = node->promise_;
      while (top->parent) top = top->parent;
      if (top->isTask && top->detached) {
        top->self.destroy();
        continue;
      }
      // These frames are still held by an object elsewhere. The mark makes Task::Release destroy
      // the suspended frame instead of detaching it to run on, since no later pass will resume it.
      for (detail::PromiseBase* p = node->promise_; p; p = p->parent) p->abandoned = true;
      Cancel(*node);
    }
  }
  for (auto& list : lists_) list.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid() || routine.done() || shuttingDown_) return {};
  if (owner && !OwnerAlive(owner)) {
    Log::Warning("Routine not started: its owner '" + (owner->gameObject() ? owner->name() : std::string("?")) +
                 "' is inactive or disabled");
    return {};
  }
  std::unique_ptr<RoutineState> state;
  if (spare_.empty()) {
    state = std::make_unique<RoutineState>();
  } else {
    state = std::move(spare_.back());
    spare_.pop_back();
  }
  RoutineState& s = *state;
  s.id = nextId_++;
  // The state may come from spare_, where DestroyState left stopped set, so the flags are reset
  // here.
  s.running = 0;
  s.stopped = false;
  s.owner = owner;
  s.hasOwner = owner != nullptr;
  s.routine = std::move(routine);
  s.routine.handle_.promise().root = &s;
  s.slot = states_.size();
  states_.push_back(std::move(state));
  // Copied out before the first resume: the routine may end inside ResumeChain, and its state may
  // then already serve another start under a new id.
  RoutineHandle handle{s.id};
  ResumeChain(s, s.routine.handle_);
  return handle;
}

// Destroying a frame that is still executing is undefined, so the end is put off until the count
// is back at 0. A routine that stops itself has running at 1, is only flagged by StopState,
// returns here at its next suspension and is destroyed then.
void RoutineScheduler::ResumeChain(RoutineState& state, std::coroutine_handle<> h) {
  ++state.running;
  h.resume();
  --state.running;
  if (state.running == 0 && (state.stopped || state.routine.done())) DestroyState(state);
}

void RoutineScheduler::StopState(RoutineState& state) {
  if (state.running > 0) {
    // Stopped from inside its own chain: it ends at its next suspension.
    state.stopped = true;
    return;
  }
  DestroyState(state);
}

void RoutineScheduler::DestroyState(RoutineState& state) {
  state.stopped = true;
  std::unique_ptr<RoutineState> owned = std::move(states_[state.slot]);
  // Destroying the frame runs the destructors of its awaiters, which unregister their waits.
  owned->routine = Routine();
  owned->owner.Reset();
  owned->hasOwner = false;
  // Kept for the next start, so a routine started every beat does not allocate its state.
  if (!shuttingDown_) spare_.push_back(std::move(owned));
}

// Ids only grow, so a handle to an ended routine finds nothing even when its state object is in
// use again.
RoutineState* RoutineScheduler::FindState(std::uint64_t id) const {
  if (id == 0) return nullptr;
  for (const auto& s : states_) {
    if (s && s->id == id) return s.get();
  }
  return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  RoutineState* s = FindState(handle.id);
  if (s && !s->stopped) StopState(*s);
}

void RoutineScheduler::StopAll(Component* owner) {
  if (!owner) return;
  // Walked by index because destroying a frame runs destructors that may start routines and so
  // reallocate states_.
  for (size_t i = 0; i < states_.size(); ++i) {
    RoutineState* s = states_[i].get();
    if (s && s->hasOwner && !s->stopped && s->owner.Get() == owner) StopState(*s);
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  RoutineState* s = FindState(handle.id);
  return s && !s->stopped;
}

int RoutineScheduler::RunningCount() const {
  int n = 0;
  for (const auto& s : states_) {
    if (s && !s->stopped) ++n;
  }
  return n;
}

int RoutineScheduler::WaitingCount() const {
  int n = 0;
  for (const auto& list : lists_) {
    for (const WaitNode* node : list) {
      if (node) ++n;
    }
  }
  return n;
}

WorkerPool& RoutineScheduler::workers() {
  if (!workers_) workers_ = std::make_unique<WorkerPool>(2);
  return *workers_;
}

bool RoutineScheduler::WaitForWorkers(double maxSeconds) {
  return !workers_ || workers_->WaitIdle(maxSeconds);
}

void RoutineScheduler::Register(WaitNode& node, std::coroutine_handle<> h, detail::PromiseBase* promise,
                                WaitNode::List list) {
  auto& v = lists_[static_cast<int>(list)];
  node.handle_ = h;
  node.promise_ = promise;
  node.scheduler_ = this;
  node.list_ = list;
  node.index_ = static_cast<int>(v.size());
  v.push_back(&node);
}

// Leaves a hole instead of erasing, since a pass may be walking the list. With A, B, C at 0, 1, 2,
// cancelling B gives A, null, C and one hole; C keeps index_ 2 until Compact makes it 1. A second
// call returns at once, as scheduler_ is null by then.
void RoutineScheduler::Cancel(WaitNode& node) {
  if (node.scheduler_ != this) return;
  int l = static_cast<int>(node.list_);
  lists_[l][node.index_] = nullptr;
  ++holes_[l];
  node.scheduler_ = nullptr;
}

void RoutineScheduler::ResumeExternal(WaitNode& node) {
  if (node.scheduler_ != this || node.list_ != WaitNode::List::External) return;
  Resume(node);
}

void RoutineScheduler::Resume(WaitNode& node) {
  Cancel(node);
  // Read before resuming, because the node lives in the frame and may be gone afterwards.
  std::coroutine_handle<> h = node.handle_;
  detail::PromiseBase* promise = node.promise_;
  if (RoutineState* state = promise->root) {
    if (state->stopped) return;
    if (state->hasOwner && !OwnerAlive(state->owner.Get())) {
      StopState(*state);
      return;
    }
    ResumeChain(*state, h);
    return;
  }
  h.resume();
}

// Runs before any wait is polled and covers routines in every list, so one waiting on a worker
// also ends at the next pass after its owner is disabled. It is stopped for good, not paused.
void RoutineScheduler::Sweep() {
  for (size_t i = 0; i < states_.size(); ++i) {
    RoutineState* s = states_[i].get();
    if (s && s->hasOwner && !s->stopped && !OwnerAlive(s->owner.Get())) StopState(*s);
  }
}

void RoutineScheduler::RunPass(WaitNode::List list) {
  ++passDepth_;
  Sweep();
  auto& v = lists_[static_cast<int>(list)];
  // Waits added while the pass runs are first looked at by the next pass.
  const size_t count = v.size();
  for (size_t i = 0; i < count; ++i) {
    WaitNode* node = v[i];
    if (node && node->Ready() && node->scheduler_ == this) Resume(*node);
  }
  --passDepth_;
  // An outer pass is still walking its list by index; moving entries now would make it skip nodes.
  if (passDepth_ > 0) return;
  for (int l = 0; l < static_cast<int>(WaitNode::List::Count); ++l) {
    if (holes_[l] > 0) Compact(static_cast<WaitNode::List>(l));
  }
  size_t w = 0;
  for (size_t r = 0; r < states_.size(); ++r) {
    if (states_[r]) {
      // DestroyState finds its entry through slot, so it must follow the move, and be written
      // before the move empties states_[r]. From a, null, c, the state c goes from slot 2 to 1.
      states_[r]->slot = w;
      states_[w++] = std::move(states_[r]);
    }
  }
  states_.resize(w);
}

// Keeps the order of the nodes, so waits are still polled in the order they were registered.
void RoutineScheduler::Compact(WaitNode::List list) {
  auto& v = lists_[static_cast<int>(list)];
  size_t w = 0;
  for (size_t r = 0; r < v.size(); ++r) {
    if (WaitNode* n = v[r]) {
      n->index_ = static_cast<int>(w);
      v[w++] = n;
    }
  }
  v.resize(w);
  holes_[static_cast<int>(list)] = 0;
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
  // Start would take a null owner as a request for a global routine, so it is refused here.
  if (!owner) {
    Log::Warning("Routine not started: no owner (use StartGlobalRoutine for routines of no object)");
    return {};
  }
  return Engine::Current().Get<RoutineScheduler>().Start(owner, std::move(routine));
}

RoutineHandle StartGlobalRoutine(Routine routine) {
  return Engine::Current().Get<RoutineScheduler>().Start(nullptr, std::move(routine));
}

void StopRoutine(RoutineHandle handle) {
  // Without a current engine or scheduler there is nothing to stop, and the call does nothing.
  if (Engine* e = Engine::TryCurrent()) {
    if (auto* s = e->Find<RoutineScheduler>()) s->Stop(handle);
  }
}

void StopAllRoutines(Component* owner) {
  if (Engine* e = Engine::TryCurrent()) {
    if (auto* s = e->Find<RoutineScheduler>()) s->StopAll(owner);
  }
}

bool IsRoutineRunning(RoutineHandle handle) {
  Engine* e = Engine::TryCurrent();
  auto* s = e ? e->Find<RoutineScheduler>() : nullptr;
  return s && s->IsRunning(handle);
}

}  // namespace engine
