/*
 * Records a timeline of the run: game states, deep links, open-ad events and checkpoints, stamped
 * with real time as they happen. Start subscribes to the sources, and the handlers append to lists
 * that can be read later. Screens are not recorded here but read from the list CanvasMenuGameplay
 * keeps.
 */
#include "RoadLog.h"

#include <sys/resource.h>

#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "shell/AppOpenAdController.h"
#include "shell/DeepLinkManager.h"
#include "shell/StatesManager.h"
#include "ui/screens/CanvasMenuGameplay.h"

void RoadLog::Start(bool printSteps) {
  print = printSteps;
  // The handler below hears only later changes, so the opening state is entered by hand.
  states->push_back(
      {ToText(StatesManager::GameState::Loading), engine::Time::realtimeSinceStartup(), ProcessCpuSeconds()});
  if (print) std::printf("dravonquil: %7.2f s  state  %s\n", states->back().realSeconds, states->back().name.c_str());
  StatesManager::OnGameStateChanged.Add([](StatesManager::GameState state) {
    const Entry entry{ToText(state), engine::Time::realtimeSinceStartup(), ProcessCpuSeconds()};
    states->push_back(entry);
    if (print) std::printf("dravonquil: %7.2f s  state  %s\n", entry.realSeconds, entry.name.c_str());
    const StatesManager* machine = StatesManager::instance.Get();
    const auto previous = machine ? machine->lastState : StatesManager::GameState::None;
    // Only entering Playing from ActionPhase or Restart counts as the start of a run. This needs
    // lastState to hold the state just left when the handlers are called.
    if (state == StatesManager::GameState::Playing &&
        (previous == StatesManager::GameState::ActionPhase || previous == StatesManager::GameState::Restart)) {
      const auto& lives = StatesManager::hooks->runLives;
      // Without a lives hook, 1 is recorded.
      runStartLives->push_back(lives ? lives() : 1);
    }
  });
  DeepLinkManager::onDeepLinkNavigate.Add([](DeeplinkScreen screen) {
    deepLinks->push_back({ToText(screen), engine::Time::realtimeSinceStartup()});
    if (print) std::printf("dravonquil: %7.2f s  link   %s\n", deepLinks->back().realSeconds, ToText(screen).c_str());
  });
  AppOpenAdController::OpenAdStart.Add([] {
    openAds->push_back({"OpenAdStart", engine::Time::realtimeSinceStartup()});
  });
  AppOpenAdController::OpenAdFinish.Add([] {
    openAds->push_back({"OpenAdFinish", engine::Time::realtimeSinceStartup()});
  });
  // A check point reads "Checkpoint...:<seconds>:<name>"; the name is what the report lists.
  logListener = engine::Log::AddListener([](engine::Log::Level, std::string_view line) {
    if (line.substr(0, 10) != "Checkpoint" || !engine::Engine::TryCurrent()) return;
    // Only the first two colons split the line, so "Checkpoint:12.5:Menu:Open" gives the name
    // "Menu:Open".
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) return;
    checkpoints->push_back({std::string(line.substr(second + 1)), engine::Time::realtimeSinceStartup()});
  });
}

// Sums user and system time: 3 s and 250000 µs count as 3.25. A failed query gives -1, which no
// real total can be.
double RoadLog::ProcessCpuSeconds() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return -1.0;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RoadLog::Stop() {
  // An id of 0 means no listener, so a second Stop does nothing.
  if (logListener.value() != 0) engine::Log::RemoveListener(logListener);
  logListener = 0;
}

// screensPrinted remembers how far the list has been read, so each call handles only new entries.
// It advances even when printing is off.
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
