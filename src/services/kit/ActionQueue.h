#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

// Asynchronous steps run one after another; each step gets a "done" callback to call when it ends,
// and onComplete runs once the last one is done.
class ActionQueue {
 public:
  using Step = std::function<void(std::function<void()> done)>;

  explicit ActionQueue(std::function<void()> onComplete = nullptr) : onComplete(std::move(onComplete)) {}

  // Refused (logged) while a step runs; null steps are skipped.
  void EnqueueAction(std::initializer_list<Step> steps);
  void EnqueueAction(Step step) { EnqueueAction({std::move(step)}); }
  void StartQueue();
  bool isProcessing() const { return processing_; }

  std::function<void()> onComplete;

 private:
  void Process();

  std::deque<Step> queue_;
  bool processing_ = false;
};
