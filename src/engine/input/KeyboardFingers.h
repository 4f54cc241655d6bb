#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/input/Input.h"

namespace engine {

class Engine;

// The desktop's stand-in for two thumbs: A, S, D hold one virtual finger on the three lanes of
// the left half of the screen, J, K, L one on the right half. Each half has one finger, on the
// lane of the key pressed last among those held; releasing every key of a half lifts it.
// It reads the key state after the input phase applied the frame's keys and changes the
// pointers in the same frame.
class KeyboardFingers {
 public:
  static constexpr int kLeftPointerId = 100;
  static constexpr int kRightPointerId = 101;
  // Fingers rest this far up the screen, as a fraction of its height.
  static constexpr float kHeightFraction = 0.25f;

  explicit KeyboardFingers(Engine& engine);
  ~KeyboardFingers();
  static KeyboardFingers& Instance();

  // Off lifts both fingers and ignores the keys.
  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  // Lane 0..2 of half 0 (left) or 1 (right): the centre of its column, in screen pixels.
  static Vector2 LanePosition(int half, int lane);
  // The lane a half's finger is on, or -1 when lifted.
  int lane(int half) const { return halves_[half & 1].lane; }

 private:
  struct Half {
    KeyCode keys[3];
    int pointerId;
    std::vector<KeyCode> held;  // in the order pressed
    int lane = -1;
    Vector2 position;
  };

  void Apply();
  void Lift(Half& half);

  Engine& engine_;
  int hook_ = 0;
  bool enabled_ = true;
  Half halves_[2];
};

}  // namespace engine
