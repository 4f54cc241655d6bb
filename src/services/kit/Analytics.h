#pragma once

#include "engine/Shared.h"
#include "services/kit/ZvkGDK.h"

// The kit's analytics module. This game registers no analytics adapter yet, so starting it only
// marks it started.
class ZvkGDK::Analytics {
 public:
  static void Init();
  static bool isInitialized();

 private:
  struct State {
    bool initialized = false;
  };
  static constexpr engine::Shared<&State::initialized> initialized_{};
};
