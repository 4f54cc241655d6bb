/*
 * Shares one dependency check among all callers and delivers its answer from a main-thread
 * routine. A call queues its callbacks as a waiter, then either finishes at once on an earlier
 * success, joins the check in progress or starts a new one. Poll moves the answer from the shared
 * Check into the static state, and Finish hands it to the waiters.
 */
#include "services/FirebaseDependenciesHelper.h"

#include <utility>

#include "engine/routine/Waits.h"
#include "engine/services/AnalyticsService.h"

// Also gives CHECKING_DEPENDENCIES before the first call, since that is the initial status;
// isChecking tells whether a check is really in progress.
int FirebaseDependenciesHelper::checkDependenciesStatus() {
  return status_;
}

std::string FirebaseDependenciesHelper::result() {
  return result_;
}

bool FirebaseDependenciesHelper::isChecking() {
  return current_.value() != nullptr;
}

void FirebaseDependenciesHelper::CheckFirebaseDependencies(Complete complete, Fail fail) {
  if (!helper_.value()) helper_ = std::make_unique<FirebaseDependenciesHelper>();
  if (complete || fail) waiters_->push_back(Waiter{std::move(complete), std::move(fail)});

  // After a success the callback runs inside this call, before it returns. After a failure the
  // code goes on below and checks again.
  if (status_ == CHECK_DEPENDENCIES_COMPLETE) {
    Finish(CHECK_DEPENDENCIES_COMPLETE, {});
    return;
  }
  if (current_.value()) return;

  status_ = CHECKING_DEPENDENCIES;
  auto check = std::make_shared<Check>();
  current_ = check;
  // The answer may come on the service's thread: it writes the result, then publishes the status.
  engine::AnalyticsService::CheckAndFixDependencies([check](const std::string& status) {
    if (status == engine::AnalyticsService::kAvailable) {
      check->status.store(CHECK_DEPENDENCIES_COMPLETE, std::memory_order_release);
    } else {
      check->result = status;
      check->status.store(CHECK_DEPENDENCIES_FAIL, std::memory_order_release);
    }
  });
  coFirebaseDepencies_ = helper_->StartRoutine(helper_->Poll(check));
}

engine::Routine FirebaseDependenciesHelper::Poll(std::shared_ptr<Check> check) {
  for (;;) {
    co_await engine::EndOfFrame();
    const int status = check->status.load(std::memory_order_acquire);
    if (status == CHECKING_DEPENDENCIES) continue;
    // Cleared before Finish, so a fail callback that asks again starts a fresh check instead of
    // joining the ended one.
    current_ = nullptr;
    coFirebaseDepencies_ = engine::RoutineHandle{};
    status_ = status;
    if (status == CHECK_DEPENDENCIES_FAIL) result_ = check->result;
    Finish(status, check->result);
    co_return;
  }
}

void FirebaseDependenciesHelper::Finish(int status, const std::string& failure) {
  // A call's pair leaves together once either ran, so a failed call never starts anything on a
  // later success. A call without the callback for this outcome keeps waiting.
  std::vector<Waiter> run;
  std::vector<Waiter> keep;
  for (Waiter& waiter : waiters_.value()) {
    const bool answers =
        status == CHECK_DEPENDENCIES_COMPLETE ? static_cast<bool>(waiter.complete) : static_cast<bool>(waiter.fail);
    (answers ? run : keep).push_back(std::move(waiter));
  }
  // Stored before any callback runs, so a waiter added by a callback that calls
  // CheckFirebaseDependencies lands in the new list and is not overwritten.
  waiters_ = std::move(keep);
  for (Waiter& waiter : run) {
    if (status == CHECK_DEPENDENCIES_COMPLETE) {
      waiter.complete();
    } else {
      waiter.fail(failure);
    }
  }
}
