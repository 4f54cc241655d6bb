#pragma once

// The parent of the falling objects of a run.
class EatableCollection {
 public:
  // Lets the falling objects move and be eaten.
  static void EnableNotes();
  static bool notesEnabled() { return notesEnabled_; }

 private:
  static inline bool notesEnabled_ = false;
};
