#pragma once

// Tester resets of the kit; nothing in the game calls them.
class Forbidden {
 public:
  // Destroys the kit's components and sets the kit back to before its start-up; the registered
  // adapters and the modules' states stay.
  static void DestroyAndReset();
};
