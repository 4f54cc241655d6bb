#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Shared.h"
#include "engine/routine/RoutineScheduler.h"
#include "services/BaseRoutine.h"

// Runs the analytics service's dependency check once per process and tells every waiting caller,
// on the main thread, whether it passed. The check answers on the service's thread; that answer
// only writes the result and then the status, which a main-thread routine polls each frame.
class FirebaseDependenciesHelper : public BaseRoutine {
 public:
  static constexpr int CHECKING_DEPENDENCIES = 0;
  static constexpr int CHECK_DEPENDENCIES_COMPLETE = 1;
  static constexpr int CHECK_DEPENDENCIES_FAIL = -1;

  using Complete = std::function<void()>;
  using Fail = std::function<void(const std::string&)>;

  // The one entry point; either callback may be null. A call's two callbacks travel together:
  // once one of them ran, the other is dropped.
  static void CheckFirebaseDependencies(Complete complete, Fail fail);

  static int checkDependenciesStatus();
  // The failure status's name (empty until a check failed).
  static std::string result();
  static bool isChecking();

 private:
  struct Waiter {
    Complete complete;
    Fail fail;
  };
  // Written by the service's thread: result first, then the status (release), read after the
  // status (acquire).
  struct Check {
    std::atomic<int> status{CHECKING_DEPENDENCIES};
    std::string result;
  };

  engine::Routine Poll(std::shared_ptr<Check> check);
  static void Finish(int status, const std::string& result);

  struct State {
    std::unique_ptr<FirebaseDependenciesHelper> helper;
    std::vector<Waiter> waiters;
    std::shared_ptr<Check> current;
    int status = CHECKING_DEPENDENCIES;
    std::string result;
    engine::RoutineHandle coFirebaseDepencies;
  };
  static constexpr engine::Shared<&State::helper> helper_{};
  static constexpr engine::Shared<&State::waiters> waiters_{};
  static constexpr engine::Shared<&State::current> current_{};
  static constexpr engine::Shared<&State::status> status_{};
  static constexpr engine::Shared<&State::result> result_{};
  static constexpr engine::Shared<&State::coFirebaseDepencies> coFirebaseDepencies_{};
};
