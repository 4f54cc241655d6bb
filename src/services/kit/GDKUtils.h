#pragma once

#include <functional>
#include <string>

#include "engine/routine/RoutineScheduler.h"

class GDKUtils {
 public:
  // Runs the action after the real seconds (0: on a later frame), on the kit's component; before
  // the component exists it runs on the engine's own routines.
  static engine::RoutineHandle DelayCall(float seconds, std::function<void()> action);
  // A new random GUID in its standard text form (8-4-4-4-12 lower-case hex digits).
  static std::string NewGuid();
};
