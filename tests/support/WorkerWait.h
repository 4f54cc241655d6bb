#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/headless/HeadlessHost.h"

namespace testsupport {

// Steps frames until the condition holds, yielding between frames so that worker threads get the
// CPU. Frames of an empty scene take microseconds, so the bound is wall-clock time (generous, for
// loaded and sanitized builds) rather than a frame count; it returns as soon as the condition holds.
inline bool StepUntilWorkersDone(platform::HeadlessHost& host, const std::function<bool()>& condition,
                                 double maxRealSeconds = 60.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    host.Step();
    std::this_thread::yield();
  }
  return true;
}

// The same with frames that take no time: for waits on a real network peer (a loopback server),
// where a clock running with the frames would fire a transfer's stall watchdog on a loaded machine.
inline bool StepTimelessUntil(platform::HeadlessHost& host, const std::function<bool()>& condition,
                              double maxRealSeconds = 60.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    host.StepWith(0.0);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace testsupport
