#pragma once

#include "engine/Event.h"
#include "engine/Shared.h"

// The launch checks tied to the player's country. For now only the language chosen once from the
// country: the language travels as its integer value, since the language type sits above here.
class SecurityManager {
 private:
  struct State {
    engine::Event<int> OnApplyLanguageAfterDetectIP;
  };

 public:
  static constexpr engine::Shared<&State::OnApplyLanguageAfterDetectIP> OnApplyLanguageAfterDetectIP{};
};
