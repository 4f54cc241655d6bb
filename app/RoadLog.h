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
  };

 private:
  struct State {
    std::vector<Entry> states;
    bool print = false;
    size_t screensPrinted = 0;
  };

 public:
  static constexpr engine::Shared<&State::states> states{};

  // Starts recording on the current engine; with print, each step is also written to stdout.
  static void Start(bool print);
  // Prints the screens shown since the last call (the demo calls it every frame).
  static void PrintNewScreens();
  static std::vector<Entry> Screens();

 private:
  static constexpr engine::Shared<&State::print> print{};
  static constexpr engine::Shared<&State::screensPrinted> screensPrinted{};
};
