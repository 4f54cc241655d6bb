/*
 * Measures how long SongManager takes to go from two JSON texts to a finished 500-song catalogue.
 * SongRecord makes the songs, which are dumped to text once before the loop, together with a song
 * control that touches many of them. Each round then resets the manager, parses the list, builds
 * the catalogue and applies the control, all inside the timing. Log level and paths are
 * process-wide, so they are set before the host exists and put back after it has gone.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/GameSystem.h"
#include "songs/SongDocuments.h"
#include "songs/SongManager.h"
#include "support/TempFolder.h"

namespace {

nlohmann::json SongRecord(int i, const std::string& prefix = "song") {
  static const char* categories[] = {"Vidovi", "Pop", "Rock", "Instrumental", "Classic"};
  static const char* unlocks[] = {"Free", "Ads", "Currency", "RoomReward"};
  const std::string id = prefix + std::to_string(i);
  // 7919 shares no factor with 500, so songs 0 to 499 get distinct indexes in scrambled order:
  // song 1 gets 419, song 2 gets 338. Every eleventh song, from 0 on, starts disabled.
  return {{"id", id},
          {"index", (i * 7919) % 500},
          {"itemType", 0},
          {"name", "Song number " + std::to_string(i)},
          {"fileData", "https://cdn.example.invalid/songs/" + id + ".mid"},
          {"fileAudio", "https://cdn.example.invalid/songs/" + id + ".mp3"},
          {"filePreview", "https://cdn.example.invalid/songs/" + id + "_preview.mp3"},
          {"cover", id},
          {"unlockType", unlocks[i % 4]},
          {"price", (i % 4) * 2},
          {"category", categories[i % 5]},
          {"level", "Medium"},
          {"enabled", i % 11 != 0},
          {"offlineData", false},
          {"offlineAudio", false}};
}

// The launch build of a 500-song catalogue: read the list, sort, file into categories, apply a
// song control that rewrites, reorders, adds and switches songs, choose the current song.
void CatalogueBuildOf500SongsWithSongControl(benchmark::State& state) {
  TempFolder folder;
  engine::Paths::SetPersistentDataPath(folder.path());
  engine::Paths::SetAssetsPath(folder.path());
  const auto level = engine::Log::ConsoleLevel();
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  nlohmann::json list = {{"listSongs", nlohmann::json::array()}};
  for (int i = 0; i < 500; ++i) list["listSongs"].push_back(SongRecord(i));
  nlohmann::json control = {{"versions", {7}}};
  // Rewrites every eighth song from song0 to song472. The first push_back turns the absent "songs"
  // key into an array, as it does for the lists below.
  for (int i = 0; i < 60; ++i) {
    control["songs"].push_back({{"id", "song" + std::to_string(i * 8)},
                                {"unlockType", "Ads"},
                                {"price", 3},
                                {"level", "Hard"},
                                {"fileAudio", "https://other.invalid/a.mp3"}});
  }
  for (int i = 0; i < 25; ++i) control["topOrder"].push_back("song" + std::to_string(499 - i));
  for (int i = 0; i < 25; ++i) control["bottomOrder"].push_back("song" + std::to_string(i));
  // The "new" prefix keeps these ids apart from the 500 listed songs.
  for (int i = 0; i < 30; ++i) control["newSongs"].push_back(SongRecord(i, "new"));
  for (int i = 0; i < 40; ++i) control["enabledSongs"].push_back("song" + std::to_string(i * 11));
  // The two switch lists overlap: song0, song33, song66 and song99 are both enabled and disabled.
  // The enabled list holds only multiples of 11, which SongRecord made disabled.
  for (int i = 0; i < 40; ++i) control["disabledSongs"].push_back("song" + std::to_string(i * 3));
  const std::string listText = list.dump();
  const std::string controlText = control.dump();
  {
    platform::HeadlessHost host;
    // Same number as the one entry in the control's "versions".
    GameSystem::currentVersion = 7;
    for (auto _ : state) {
      SongManager::ResetForTests();
      JsonSongData data;
      // Parsed anew each round because BuildCatalogue is handed the data by move.
      engine::FromJsonText(listText, data, "SongData_Config");
      SongManager::BuildCatalogue(std::move(data));
      SongManager::ApplySongControl(controlText);
      benchmark::DoNotOptimize(SongManager::GetListSongs().size());
    }
    SongManager::ResetForTests();
  }
  engine::Log::SetConsoleLevel(level);
  engine::Paths::SetAssetsPath({});
  engine::Paths::SetPersistentDataPath({});
  state.counters["target_ms"] = 20.0;
  state.SetLabel("target < 20 ms a build");
}
BENCHMARK(CatalogueBuildOf500SongsWithSongControl)->Unit(benchmark::kMillisecond);

}  // namespace
