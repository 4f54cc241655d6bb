#pragma once

#include <cstddef>

namespace engine {

// The coroutine frames of routines and tasks, reused by size: a routine started on every beat
// takes back the frame its last run gave up instead of asking the heap. The engine keeps one
// store; a frame remembers the store it came from, so one freed after its engine has gone (a task
// object held past the engine) goes back to the heap rather than into a store that is no more.
class RoutineFrames {
 public:
  struct Stats {
    std::size_t inUse = 0;     // frames handed out and not yet given back
    std::size_t kept = 0;      // freed frames waiting to be reused
    std::size_t fromHeap = 0;  // frames the store had to ask the heap for so far
  };

  RoutineFrames();
  ~RoutineFrames();
  RoutineFrames(const RoutineFrames&) = delete;
  RoutineFrames& operator=(const RoutineFrames&) = delete;

  // From the current engine's store; straight from the heap when no engine runs or the frame is
  // larger than the store keeps.
  static void* Allocate(std::size_t size);
  static void Release(void* frame) noexcept;

  // Makes sure `count` frames of `size` bytes are on hand, so a run that starts that many at once
  // later does not grow the store while it plays.
  void Reserve(std::size_t size, std::size_t count);
  Stats stats() const;

  struct Store;

 private:
  Store* store_;
};

}  // namespace engine
