#pragma once

#include <string>
#include <vector>

#include "engine/Shared.h"

// The road a run takes: each game state entered and each screen the hub showed, with the real
// time (seconds since start-up) it happened. The report lists both; the headless demo prints them.
class RoadLog {
 public:
  struct Entry {
    std::string name;
    double realSeconds = 0.0;
    // The process's CPU time (all threads) when a state was entered; negative where not taken.
    double cpuSeconds = -1.0;
  };
  // The process's CPU time so far, user and system, in seconds.
  static double ProcessCpuSeconds();

 private:
  struct State {
    std::vector<Entry> states;
    // Start-up check points, deep links served and the app-open advertisement's shows.
    std::vector<Entry> checkpoints;
    std::vector<Entry> deepLinks;
    std::vector<Entry> openAds;
    // The lives each run began with (the first Playing after ActionPhase or Restart).
    std::vector<int> runStartLives;
    int logListener = 0;
    bool print = false;
    size_t screensPrinted = 0;
  };

 public:
  static constexpr engine::Shared<&State::states> states{};
  static constexpr engine::Shared<&State::checkpoints> checkpoints{};
  static constexpr engine::Shared<&State::deepLinks> deepLinks{};
  static constexpr engine::Shared<&State::openAds> openAds{};
  static constexpr engine::Shared<&State::runStartLives> runStartLives{};

  // Starts recording on the current engine; with print, each step is also written to stdout.
  static void Start(bool print);
  // Stops listening to the log (before the engine goes).
  static void Stop();
  // Prints the screens shown since the last call (the demo calls it every frame).
  static void PrintNewScreens();
  static std::vector<Entry> Screens();

 private:
  static constexpr engine::Shared<&State::print> print{};
  static constexpr engine::Shared<&State::screensPrinted> screensPrinted{};
  static constexpr engine::Shared<&State::logListener> logListener{};
};
