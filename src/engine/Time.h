#pragma once

#include <cstdint>

namespace engine {

// The frame clock as the game reads it. Game time follows timeScale; unscaled and real time do not.
class Time {
 public:
  static double time();                  // game time at the start of this frame
  static float deltaTime();              // game seconds of this frame (clamped, scaled)
  static double unscaledTime();          // real time at the start of this frame, since start-up
  static float unscaledDeltaTime();      // real seconds of this frame
  static double realtimeSinceStartup();  // real time now, since start-up
  static double transferTime();          // seconds on the clock outside transfers time out on
  static double timeSinceLevelLoad();    // game time since the last scene load
  static float smoothDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static std::int64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

struct TimeState {
  double time = 0.0;
  double unscaledTime = 0.0;
  double startRealTime = 0.0;
  double frameRealTime = 0.0;
  double levelLoadTime = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float smoothDeltaTime = 0.0f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  std::int64_t frameCount = 0;
  int targetFrameRate = -1;
};

}  // namespace engine
