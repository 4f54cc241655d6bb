#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "track/TrackRig.h"
#include "track/chart/SongSource.h"

namespace testsupport {

// Lane note numbers of the chart.
constexpr int kF8 = 101, kE8 = 100, kD8s = 99, kD8 = 98, kC8s = 97, kC8 = 96, kA7 = 93, kF8s = 102;

struct ChartNote {
  int note;
  int startMs;
  int lengthMs = 100;  // short unless 240 or more
  int velocity = 64;
};

// A one-track chart at 1 ms a tick (PPQ 480, 480,000 microseconds a quarter).
std::vector<std::uint8_t> ChartAtMs(const std::vector<ChartNote>& notes);
// Notes every stepMs from firstMs to lastMs, cycling through the six lanes.
std::vector<ChartNote> EvenNotes(int firstMs, int lastMs, int stepMs);

// A fresh game with the track's part of the gameplay scene and a state machine.
class TrackTest : public GameTest {
 protected:
  void SetUp() override;

  // Puts the machine in the state and announces it, as an accepted change would.
  void Enter(StatesManager::GameState state);
  // A silent WAV of that length in the data folder, as an imported song's audio.
  SongSource MakeSong(const std::string& id, double seconds, int rate = 8000);
  // Loads the song's audio; true when it was installed.
  bool LoadAudio(const SongSource& song);
  bool LoadChart(const std::string& id, const std::vector<std::uint8_t>& bytes);
  // Home, the collection's reset, then Playing.
  void StartRun();

  StatesManager* machine = nullptr;
  TrackRig rig;
};

}  // namespace testsupport
