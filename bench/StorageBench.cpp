/*
 * Times PlayerPrefs::Save on a store filled once with 1,000 keys in a temporary folder, with one
 * more integer set before each save.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferenceStore.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"

namespace {

// A save of a store of 1,000 keys of the three kinds, as the game writes at pause and quit.
void PreferencesSaveOfAThousandKeys(benchmark::State& state) {
  TempFolder folder;
  engine::Paths::SetPersistentDataPath(folder.path());
  {
    // The inner block ends the host before the data path is reset.
    platform::HeadlessHost host;
    for (int i = 0; i < 1000; ++i) {
      std::string key = "songUnlocked." + std::to_string(i);
      // The remainder spreads the kinds as 334 ints, 333 floats and 333 strings: key 4 leaves 1
      // and gets the float 1.48.
      switch (i % 3) {
        case 0: engine::PlayerPrefs::SetInt(key, i); break;
        case 1: engine::PlayerPrefs::SetFloat(key, static_cast<float>(i) * 0.37f); break;
        default: engine::PlayerPrefs::SetString(key, "value of song " + std::to_string(i)); break;
      }
    }
    for (auto _ : state) {
      engine::PlayerPrefs::SetInt("session_count", static_cast<int>(state.iterations()));
      benchmark::DoNotOptimize(engine::PlayerPrefs::Save());
    }
  }
  engine::Paths::SetPersistentDataPath({});
  state.counters["target_ms"] = 5.0;
  state.SetLabel("target < 5 ms a save");
}
BENCHMARK(PreferencesSaveOfAThousandKeys)->Unit(benchmark::kMillisecond);

}  // namespace
