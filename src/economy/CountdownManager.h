#pragma once

#include <string>
#include <vector>

#include "engine/Shared.h"
#include "engine/tween/Tween.h"

// Anything that wants a call each second of real time while the game runs.
class CountdownListener {
 public:
  virtual ~CountdownListener() = default;
  virtual void OnTick() = 0;
};

// The one-second ticker of the daily rewards: one real-time repeating call, tagged so it can be
// killed by its id. Listeners join and leave by themselves (components in OnEnable and
// OnDisable); one that leaves during a tick is skipped for the rest of it.
class CountdownManager {
 private:
  struct State {
    std::vector<CountdownListener*> _listeners;
    bool isCounting = false;
    int ticking = 0;
    engine::TweenHandle tickCall;
  };

 public:
  static inline const std::string kTweenId = "CountdownListener";
  static constexpr float kTickSeconds = 1.0f;

  static constexpr engine::Shared<&State::_listeners> _listeners{};
  static constexpr engine::Shared<&State::isCounting> isCounting{};

  static void AddListener(CountdownListener* listener);
  static void RemoveListener(CountdownListener* listener);
  static bool IsListening(const CountdownListener* listener);
  static void StartCounting();
  static void OnTick();
  static void StopCounting();

 private:
  static constexpr engine::Shared<&State::ticking> ticking{};
  static constexpr engine::Shared<&State::tickCall> tickCall{};
};
