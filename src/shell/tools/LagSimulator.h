#pragma once

#include "shell/SingletonMono.h"

// A tester's stutter: with e on, the game runs normally for n seconds, then at random frame
// rates for d seconds, and again. Off, it holds the frame rate at 60.
class LagSimulator : public SingletonMono<LagSimulator> {
 public:
  static constexpr int kNormalFrameRate = 60;
  static constexpr int kSlowestFrameRate = 10;

  bool e = false;
  float n = 5.0f;
  float d = 0.5f;
  float t = 0.0f;

  void Update() override;
};
