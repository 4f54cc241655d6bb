/*
 * Runs queued steps strictly one at a time: each step gets a callback and the next starts only
 * when it is called. Steps offered while one is running are refused.
 */
#include "services/kit/ActionQueue.h"

#include "services/kit/Logging.h"

void ActionQueue::EnqueueAction(std::initializer_list<Step> steps) {
  if (processing_) {
    Logging::LogWarning("queue is processing!");
    return;
  }
  for (const Step& step : steps) {
    if (step) queue_.push_back(step);
  }
}

void ActionQueue::StartQueue() {
  Process();
}

void ActionQueue::Process() {
  if (processing_) return;
  while (!queue_.empty() && !queue_.front()) queue_.pop_front();
  if (queue_.empty()) {
    if (onComplete) onComplete();
    return;
  }
  Step step = std::move(queue_.front());
  queue_.pop_front();
  processing_ = true;
  // A step that calls done twice must not skip the next step.
  auto called = std::make_shared<bool>(false);
  step([this, called] {
    if (*called) return;
    *called = true;
    // Cleared before the next call, since Process returns at once while it is set.
    processing_ = false;
    Process();
  });
}
