#pragma once

#include <vector>

#include "Options.h"

// Plays the command line's taps and drags on a headless run, one frame step at a time: a tap is
// down on one frame and up on the next; a drag goes down, moves in even steps over a few frames
// (so its last step is as long as the others) and lifts where it ends.
class ScriptedTouches {
 public:
  static constexpr int kDragSteps = 5;
  // Touches use pointer ids from here up, clear of the autoplay fingers.
  static constexpr int kFirstPointerId = 8;

  explicit ScriptedTouches(std::vector<ScriptedTouch> touches);
  // Queues what is due before the frame at this game time.
  void BeforeStep(double gameTime, int screenHeight);
  bool done() const;

 private:
  struct Playing {
    ScriptedTouch touch;
    int step = -1;  // -1 not started; 0 down; 1..kDragSteps moves; then up
    bool finished = false;
  };
  std::vector<Playing> touches_;
};
