#pragma once

#include "engine/Event.h"
#include "engine/Shared.h"

// The broadcast on which responsive layout elements re-apply their layout; raised by the gameplay
// scene when the cats' tables or the shelves have moved.
class ResponsiveLayout {
 private:
  struct State {
    engine::Event<> OnLayoutUpdate;
  };

 public:
  static constexpr engine::Shared<&State::OnLayoutUpdate> OnLayoutUpdate{};

  static void UpdateLayout();
};
