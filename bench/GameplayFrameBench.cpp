/*
 * Plays the real main scene by autoplay until it is under way, adds notes to reach a fixed load,
 * then takes three averages. The first covers 300 steps with no renderer attached; the others
 * split 30 further frames into the step and the software drawing. Only the first two are printed
 * with a target. The order matters: attaching the renderer earlier would put its cost into the
 * first figure.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRenderer.h"
#include "run/AutoplayDriver.h"
#include "run/GameplayRig.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/TempFolder.h"
#include "track/EatableObject.h"

namespace {

constexpr double kTargetMs = 2.0;
constexpr int kLiveNotes = 60;
constexpr int kFrames = 300;

// Counts tagged objects that are active in the hierarchy, whatever the state of their components.
int LiveNotes() {
  int n = 0;
  for (engine::GameObject* g : engine::GameObject::FindGameObjectsWithTag("Eatable")) {
    if (g->activeInHierarchy()) ++n;
  }
  return n;
}

// One gameplay frame of the autoplayed main scene (both cats animating, the HUD, the room, the
// track) topped up to 60 live notes: the frame's update and its draw list, then the same with
// the software canvas drawing it.
void BM_GameplayFrame(benchmark::State& state) {
  for (auto _ : state) {
    TempFolder dir;
    engine::Paths::SetPersistentDataPath(dir.path());
    platform::HeadlessHost host;
    RegisterGameScenes();
    GameplayRig::requestedSongId = "OdeToJoy_WexoCats";
    SetMainSceneExtras(AutoplayDriver::AttachToRun);
    host.engine().scenes().LoadScene(kStartSceneName);
    const bool playing = host.StepUntil(
        [] {
          // The instance is tested first because the predicate can run before the scene has
          // created it.
          return StatesManager::instance && StatesManager::instance->gameState == StatesManager::GameState::Playing;
        },
        20000);
    host.Step(300);
    if (!playing) {
      state.SkipWithError("the run did not reach Playing");
      break;
    }
    // Extra food hanging over the track, so the frame always carries 60 notes.
    const int extra = std::max(0, kLiveNotes - LiveNotes());
    for (int i = 0; i < extra; ++i) {
      engine::GameObject* note = engine::Prefabs::Instantiate("Track/ShortNote");
      if (!note) break;
      // Notes alternate between x -2.5 and 2.5 and climb by 0.1: note 3 lands at (2.5, 6.3).
      note->transform().SetPosition({-2.5f + 5.0f * static_cast<float>(i % 2), 6.0f + 0.1f * i, 0.0f});
      // Only the component is switched off; the object stays active, so LiveNotes still counts it.
      if (auto* e = note->GetComponent<EatableObject>()) e->SetEnabled(false);
    }
    const int live = LiveNotes();
    // Read before the timed steps, so the printed "playing" describes the state they start from.
    const bool stillPlaying = StatesManager::instance->gameState == StatesManager::GameState::Playing;
    const auto t0 = std::chrono::steady_clock::now();
    host.Step(kFrames);
    const double updateMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    auto& canvas = host.AttachRenderer();
    // Two untimed steps let the newly attached renderer get past its first frames.
    host.Step(2);
    constexpr int kDrawn = 30;
    double stepMs = 0.0, rasterMs = 0.0;
    for (int i = 0; i < kDrawn; ++i) {
      const auto a = std::chrono::steady_clock::now();
      host.Step();
      const auto b = std::chrono::steady_clock::now();
      // Draws the frame that the step just produced, timed apart from the step itself.
      canvas.Draw(engine::Renderer::Instance().lastFrame());
      stepMs += std::chrono::duration<double, std::milli>(b - a).count();
      rasterMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b).count();
    }
    const double drawnMs = rasterMs / kDrawn;
    state.counters["frame_with_renderer_ms"] = stepMs / kDrawn;
    std::printf("with the renderer attached (draw list handed to the canvas): %.3f ms a frame; target < %.1f ms\n",
                stepMs / kDrawn, kTargetMs);
    state.counters["frame_ms"] = updateMs;
    state.counters["drawn_frame_ms"] = drawnMs;
    state.counters["live_notes"] = live;
    std::printf("gameplay frame (%d live notes, cats, HUD, room%s): %.3f ms update and draw list; target < %.1f ms\n",
                live, stillPlaying ? ", playing" : "", updateMs, kTargetMs);
    std::printf("the same frame rastered on the 1080x1920 software canvas: %.3f ms (no target)\n", drawnMs);
    SetMainSceneExtras(nullptr);
  }
}
// One iteration is enough because the averages come from the inner loops; the library's own time
// also includes loading the scene and reaching play.
BENCHMARK(BM_GameplayFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
