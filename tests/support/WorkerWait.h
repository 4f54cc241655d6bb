#pragma once

#include <functional>
#include <thread>

#include "platform/headless/HeadlessHost.h"

namespace testsupport {

// Steps frames until the condition holds, yielding between frames so that worker threads get the
// CPU; gives up after maxFrames. Returns whether the condition holds.
inline bool StepUntilWorkersDone(platform::HeadlessHost& host, const std::function<bool()>& condition,
                                 int maxFrames = 3'000'000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    host.Step();
    std::this_thread::yield();
  }
  return condition();
}

}  // namespace testsupport
