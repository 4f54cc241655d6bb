#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/effects/EffectManager.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRenderer.h"
#include "run/screens/NextSongScreen.h"
#include "run/screens/ResultScreen.h"
#include "shell/StatesManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/TempFolder.h"

namespace {

constexpr double kCountFrameTargetMs = 1.0;
constexpr double kOpenFrameTargetMs = 16.0;
constexpr int kFrames = 120;

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The result screen of a completed three-star song: the frame that opens it, the frames of the
// count-up (score, home coins) laid out and drawn to the draw list, and the software canvas
// rastering one of them.
void BM_ResultScreenCount(benchmark::State& state) {
  for (auto _ : state) {
    TempFolder dir;
    engine::Paths::SetPersistentDataPath(dir.path());
    platform::HeadlessHost host;
    CurrencyManager::Initialize();
    auto song = std::make_shared<SongInfo>();
    song->id = "bench";
    song->name = "Bench Song";
    SongManager::ListSongData = {song};
    SongManager::currentSong = song;
    auto* core = engine::GameObject::Create("Core");
    auto* machine = core->AddComponent<StatesManager>();
    auto* scores = core->AddComponent<ScoresManager>();
    // The game's window draws from its first frame, before any scene is built.
    auto& canvas = host.AttachRenderer();
    EffectManager::Create();
    ResultScreen* result = ResultScreen::Build(nullptr);
    NextSongScreen::Build(nullptr);
    host.Step(10);

    machine->gameState = StatesManager::GameState::ActionPhase;
    machine->ChangeGameState(StatesManager::GameState::Playing);
    scores->AddScoreCurrentSong(1000);
    scores->AddStarScoreCurrentSong(3);
    machine->ChangeGameState(StatesManager::GameState::Complete);

    // Opening: the state change and the show, then the first frames of the window's fade.
    double openMs = 0.0;
    auto t0 = std::chrono::steady_clock::now();
    result->ShowCompleted();
    host.Step();
    openMs = MsSince(t0);
    for (int i = 0; i < 5; ++i) {
      t0 = std::chrono::steady_clock::now();
      host.Step();
      openMs = std::max(openMs, MsSince(t0));
    }
    // Into the count (it starts 0.5 s after the result and runs 2.5 s for 1000 points).
    host.StepSeconds(0.6);
    double worst = 0.0;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      const auto f = std::chrono::steady_clock::now();
      host.Step();
      worst = std::max(worst, MsSince(f));
    }
    const double countMs = MsSince(t0) / kFrames;
    t0 = std::chrono::steady_clock::now();
    canvas.Draw(engine::Renderer::Instance().lastFrame());
    const double rasterMs = MsSince(t0);

    state.counters["count_frame_ms"] = countMs;
    state.counters["count_worst_frame_ms"] = worst;
    state.counters["open_worst_frame_ms"] = openMs;
    std::printf(
        "result count-up frame (laid out and drawn to the draw list): %.3f ms mean, %.3f ms worst; "
        "target < %.1f ms\n",
        countMs, worst, kCountFrameTargetMs);
    std::printf("opening the result screen, longest frame: %.3f ms; target < %.1f ms\n", openMs, kOpenFrameTargetMs);
    std::printf("the same frame rastered on the 1080x1920 software canvas: %.3f ms (no target)\n", rasterMs);
  }
}
BENCHMARK(BM_ResultScreenCount)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
