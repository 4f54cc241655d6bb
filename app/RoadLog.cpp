#include "RoadLog.h"

#include <cstdio>

#include "engine/Time.h"
#include "shell/StatesManager.h"
#include "ui/screens/CanvasMenuGameplay.h"

void RoadLog::Start(bool printSteps) {
  print = printSteps;
  states->push_back({ToText(StatesManager::GameState::Loading), engine::Time::realtimeSinceStartup()});
  if (print) std::printf("dravonquil: %7.2f s  state  %s\n", states->back().realSeconds, states->back().name.c_str());
  StatesManager::OnGameStateChanged.Add([](StatesManager::GameState state) {
    const Entry entry{ToText(state), engine::Time::realtimeSinceStartup()};
    states->push_back(entry);
    if (print) std::printf("dravonquil: %7.2f s  state  %s\n", entry.realSeconds, entry.name.c_str());
  });
}

void RoadLog::PrintNewScreens() {
  const std::vector<CanvasMenuGameplay::ShownScreen>& shown = CanvasMenuGameplay::shownScreens.value();
  for (; screensPrinted.value() < shown.size(); ++screensPrinted.value()) {
    const CanvasMenuGameplay::ShownScreen& s = shown[screensPrinted.value()];
    if (print) std::printf("dravonquil: %7.2f s  screen %s\n", s.realTime, s.screen.c_str());
  }
}

std::vector<RoadLog::Entry> RoadLog::Screens() {
  std::vector<Entry> out;
  for (const CanvasMenuGameplay::ShownScreen& s : CanvasMenuGameplay::shownScreens.value()) {
    out.push_back({s.screen, s.realTime});
  }
  return out;
}
