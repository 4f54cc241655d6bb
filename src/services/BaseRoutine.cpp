/*
 * Runs routines for classes that are not components by wrapping each one in RunThenRelease on a
 * hidden runner object. The list of running ids, shared by owner and wrappers, decides the
 * object's life: the wrapper that empties it destroys the object.
 */
#include "services/BaseRoutine.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"

namespace {

// Takes the list and the runner by value and never touches the BaseRoutine, which may be gone when
// the awaited routine ends.
engine::Routine RunThenRelease(engine::Routine routine, std::shared_ptr<std::vector<std::uint64_t>> running,
                               std::uint64_t id, engine::Ref<BaseRoutineRunner> runner) {
  co_await std::move(routine);
  running->erase(std::remove(running->begin(), running->end(), id), running->end());
  if (running->empty()) {
    if (BaseRoutineRunner* r = runner.Get()) engine::GameObject::Destroy(r->gameObject());
  }
}

}  // namespace

BaseRoutine::~BaseRoutine() = default;

engine::GameObject* BaseRoutine::runnerObject() const {
  BaseRoutineRunner* runner = runner_.Get();
  return runner ? runner->gameObject() : nullptr;
}

engine::RoutineHandle BaseRoutine::StartRoutine(engine::Routine routine) {
  const std::uint64_t id = nextId_++;
  running_->push_back(id);
  // A runner whose object is going at the end of this frame cannot carry a new routine.
  BaseRoutineRunner* runner = runner_.Get();
  // The new id is already in the list, so a size of 1 means it was empty before and the old runner
  // may already be marked for destruction.
  if (!runner || running_->size() == 1) {
    engine::GameObject* object = engine::GameObject::Create("BaseRoutineRunner");
    engine::GameObject::DontDestroyOnLoad(object);
    runner = object->AddComponent<BaseRoutineRunner>();
    runner_ = engine::Ref<BaseRoutineRunner>(runner);
  }
  return engine::StartRoutine(runner, RunThenRelease(std::move(routine), running_, id, runner_));
}
