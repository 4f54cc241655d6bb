#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/routine/Routine.h"

// The empty component on which a BaseRoutine's hidden object runs its routines.
class BaseRoutineRunner : public engine::Component {};

// Lets a plain class run routines: a hidden object that survives scene loads runs them and goes
// once its last routine has ended; the next routine makes a new one.
class BaseRoutine {
 public:
  BaseRoutine() = default;
  virtual ~BaseRoutine();
  BaseRoutine(const BaseRoutine&) = delete;
  BaseRoutine& operator=(const BaseRoutine&) = delete;

  engine::RoutineHandle StartRoutine(engine::Routine routine);

  // The runner's object while a routine runs (null otherwise).
  engine::GameObject* runnerObject() const;
  int runningCount() const { return static_cast<int>(running_->size()); }

 private:
  engine::Ref<BaseRoutineRunner> runner_;
  // Shared with the wrappers, which may outlive this owner by a frame.
  std::shared_ptr<std::vector<std::uint64_t>> running_ = std::make_shared<std::vector<std::uint64_t>>();
  std::uint64_t nextId_ = 1;
};
