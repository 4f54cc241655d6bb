/*
 * Drives the engine's target frame rate from one timer, drawing a new random rate on every frame
 * while the stutter lasts.
 */
#include "shell/tools/LagSimulator.h"

#include "engine/Time.h"
#include "engine/system/Random.h"

void LagSimulator::Update() {
  if (!e) {
    engine::Time::SetTargetFrameRate(kNormalFrameRate);
    return;
  }
  t += engine::Time::deltaTime();
  if (t > n) engine::Time::SetTargetFrameRate(engine::Random::Range(kSlowestFrameRate, kNormalFrameRate));
  if (t > n + d) {
    t = 0.0f;
    engine::Time::SetTargetFrameRate(kNormalFrameRate);
  }
}
