#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"

namespace engine {

// Work that finishes on a later frame: scene loads, resource loads, downloads, decodes.
// Completion callbacks run on the frame loop.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  bool succeeded() const { return succeeded_; }
  const std::string& error() const { return error_; }
  int priority = 0;
  // A scene load waits at 0.9 until this is set.
  bool allowSceneActivation = true;

  // Runs at once when the operation is already done.
  void OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (done_) {
      callback(*this);
    } else {
      completed_.Add(std::move(callback));
    }
  }

  void SetProgress(float p) { progress_ = p; }
  void Finish(bool success = true, std::string error = {}) {
    if (done_) return;
    done_ = true;
    succeeded_ = success;
    error_ = std::move(error);
    if (success) progress_ = 1.0f;
    completed_.Invoke(*this);
    completed_.Clear();
  }

 private:
  bool done_ = false;
  bool succeeded_ = false;
  float progress_ = 0.0f;
  std::string error_;
  Event<AsyncOperation&> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
