#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "economy/CurrencyManager.h"
#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "platform/headless/HeadlessHost.h"
#include "run/screens/GameplayHud.h"
#include "services/AnalyticsManager.h"
#include "services/TrackCounter.h"
#include "shell/StatesManager.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"

namespace {

constexpr double kTargetMs = 1.0;

// One frame of the home menu: the frame's update (the menu's appear tweens, the counters) and
// layout with the texts measured in the real fonts, then the hub canvas's draw list. The menu is
// shown again as each appear ends, so the frames cover both the tweening and the settled menu.
void BM_HomeMenuFrame(benchmark::State& state) {
  platform::HeadlessHost host;
  host.AttachRenderer();
  CurrencyManager::Initialize();
  engine::GameObject::Create("Core")->AddComponent<StatesManager>();
  // A returning player: every button the menu can offer in this version.
  TrackCounter::SetCounter(SongEvent::song_result, 2);
  TrackCounter::SetCounter(SongEvent::song_fail, 1);
  CanvasMenuGameplay* hub = CanvasMenuGameplay::Build(GameplayHud::Build().gameplayUI.Get());
  MainMenuUI* menu = hub->MenuUI();
  engine::Canvas* canvas = hub->GetComponent<engine::Canvas>();
  host.Step();
  // The pictures and fonts load on the first show, once per game.
  menu->Show();
  host.StepSeconds(1.0);
  engine::DrawList list;
  canvas->CollectDraw(list);
  const int cycle = static_cast<int>(1.0 / host.deltaTime());
  std::chrono::steady_clock::duration total{};
  std::chrono::steady_clock::duration worst{};
  int frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (frame++ % cycle == 0) {
      menu->Hide(false);
      menu->Show();
    }
    host.Step();
    list.Clear();
    canvas->CollectDraw(list);
    benchmark::DoNotOptimize(list.items.data());
    const auto spent = std::chrono::steady_clock::now() - start;
    total += spent;
    worst = std::max(worst, spent);
  }
  const double ms = std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["worst_frame_ms"] = std::chrono::duration<double, std::milli>(worst).count();
  state.counters["target_ms"] = kTargetMs;
  state.counters["draw_items"] = static_cast<double>(list.items.size());
  state.SetLabel(ms < kTargetMs ? "within target" : "OVER TARGET");
}
BENCHMARK(BM_HomeMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
