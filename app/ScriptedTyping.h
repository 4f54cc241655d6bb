#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Options.h"
#include "engine/input/Input.h"

// Plays the command line's typed texts on a headless run: each character is a key pressed on one
// frame and released on the next (with shift held for a capital letter), so a focused text field
// takes it as if typed.
class ScriptedTyping {
 public:
  explicit ScriptedTyping(std::vector<ScriptedText> texts);
  // Queues what is due before the frame at this game time.
  void BeforeStep(double gameTime);

  // The key of a typable character (letters, digits, space) and whether it needs shift.
  struct Key {
    engine::KeyCode code;
    bool shift;
  };
  static std::optional<Key> KeyFor(char c);

 private:
  struct Playing {
    ScriptedText text;
    std::size_t next = 0;
    bool keyDown = false;
  };
  std::vector<Playing> texts_;
};
