#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/Log.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/startup/GameWiring.h"
#include "songs/AssetBundleLoader.h"
#include "songs/SongManager.h"
#include "support/TempFolder.h"

namespace {

constexpr double kTargetMs = 50.0;

// The launch's content step on the shipped assets: the built-in list read, the game-contents
// bundle opened from the streaming assets and handed out (translations, cats, themes, foods,
// songs). Each round is a fresh game, so every song and item is new to it.
void BM_BuiltInGameContentsLoadAndDistribute(benchmark::State& state) {
  TempFolder data;
  engine::Paths::SetPersistentDataPath(data.path());
  engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
  const auto level = engine::Log::ConsoleLevel();
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  double totalMs = 0.0;
  size_t songs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<platform::HeadlessHost>();
    WireGame();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    AssetBundleLoader::Initialize();
    AssetBundleLoader::LoadGameContents(nullptr, nullptr, nullptr);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    songs = SongManager::ListSongData->size();
    if (!AssetBundleLoader::GameContentUpdated.value() || AssetBundleLoader::loadedAssetBundles->empty()) {
      state.SkipWithError("the built-in game contents did not load");
      break;
    }
    engine::AssetBundle::UnloadAllAssetBundles(true);
    host.reset();
    state.ResumeTiming();
  }
  engine::Log::SetConsoleLevel(level);
  engine::Paths::SetAssetsPath("");
  const double figureMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0.0;
  state.counters["songs_added"] = static_cast<double>(songs);
  state.counters["figure_ms"] = figureMs;
  state.counters["target_ms"] = kTargetMs;
  state.SetLabel(figureMs < kTargetMs ? "within target" : "OVER TARGET");
}
BENCHMARK(BM_BuiltInGameContentsLoadAndDistribute)->Unit(benchmark::kMillisecond);

}  // namespace
