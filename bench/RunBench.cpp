#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "ThreadCpuTime.h"
#include "engine/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "run/AutoplayDriver.h"
#include "run/GameplayRig.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/TempFolder.h"
#include "track/SongPlayer.h"

namespace {

constexpr double kThreeMinutes = 180.0;
constexpr double kTargetRatio = 1000.0;

// A whole autoplayed song, start-up and audio decoding included, against the song's own length.
// The built-in songs are shorter than three minutes; the time per song second scales to one.
void BM_AutoplayWholeSong(benchmark::State& state) {
  for (auto _ : state) {
    TempFolder dir;
    engine::Paths::SetPersistentDataPath(dir.path());
    // As the headless executable runs: each frame waits for the worker jobs before it, so a
    // repetition steps the same frames however busy the machine is. The second case builds no
    // draw list, as nothing reads it without a picture to take.
    platform::HeadlessHost::Options options;
    options.waitForWorkers = true;
    options.drawWithoutRenderer = state.range(0) == 0;
    platform::HeadlessHost host(options);
    RegisterGameScenes();
    GameplayRig::requestedSongId = "TwinkleTwinkle_WexoCats";
    SetMainSceneExtras(AutoplayDriver::AttachToRun);
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = ThreadCpuSeconds();
    host.engine().scenes().LoadScene(kStartSceneName);
    const bool done = host.StepUntil(
        [] {
          return !StatesManager::history.empty() && StatesManager::history.back() == StatesManager::GameState::Complete;
        },
        200000);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpu = ThreadCpuSeconds() - cpuStarted;
    SongPlayer* player = SongPlayer::instance.Get();
    const double song = player ? player->ClipLength() : 0.0;
    if (!done || song <= 0.0 || real <= 0.0) {
      state.SkipWithError("the autoplayed song did not complete");
      break;
    }
    const double ratio = song / real;
    // The song's decoded samples held at the end, which the streaming decode keeps to what was asked for.
    double pcmMb = 0.0;
    if (player && player->currentSongClip && player->currentSongClip->isLoaded()) {
      if (auto pcm = player->currentSongClip->pcm()) pcmMb = static_cast<double>(pcm->byteSize()) / 1e6;
    }
    state.counters["song_pcm_mb"] = pcmMb;
    state.counters["song_s"] = song;
    state.counters["ratio"] = ratio;
    state.counters["target_ratio"] = kTargetRatio;
    state.counters["frame_loop_cpu_ms"] = cpu * 1e3;
    std::printf(
        "whole song autoplayed%s: %.1f s of song in %.3f s (a 3-minute song in %.3f s; frame loop CPU %.0f ms, "
        "%.0f times real time, song samples %.1f MB); figure %.0f times real time, target >= %.0f times\n",
        state.range(0) == 0 ? "" : " without a draw list", song, real, kThreeMinutes / ratio, cpu * 1e3, song / cpu,
        pcmMb, ratio, kTargetRatio);
    SetMainSceneExtras(nullptr);
  }
}
BENCHMARK(BM_AutoplayWholeSong)->Arg(0)->Arg(1)->ArgName("no_draw_list")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
