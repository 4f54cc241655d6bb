#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "economy/effects/EffectManager.h"
#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

namespace {

constexpr double kTargetMs = 0.1;
constexpr int kCoins = 20;

// One frame of a 20-coin reward in the air: the tweens' pass and the rest of the engine's frame,
// then the overlay's draw list (rasterizing is the device's work). A new flight starts as each
// one ends, so every measured frame has coins scattering or flying.
void BM_RewardFlyFrameOf20Coins(benchmark::State& state) {
  platform::HeadlessHost host;
  EffectManager* effects = EffectManager::Create();
  effects->coinEffectNumber = kCoins;
  auto* screen = uitest::MakeCanvas(0.5f);
  auto* claim = uitest::MakeRect("Claim", screen->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {400, 140});
  engine::Canvas* overlay = effects->GetComponent<engine::Canvas>();
  bool flying = false;
  auto start = [&] {
    flying = true;
    effects->ShowCollectCoinEffect(*claim, 1000, 400, [&] { flying = false; });
  };
  start();
  host.Step();
  engine::DrawList list;
  std::chrono::steady_clock::duration total{};
  int busiest = 0;
  for (auto _ : state) {
    if (!flying) start();
    auto begin = std::chrono::steady_clock::now();
    host.Step();
    list.Clear();
    overlay->CollectDraw(list);
    benchmark::DoNotOptimize(list.items.data());
    total += std::chrono::steady_clock::now() - begin;
    busiest = std::max(busiest, effects->FlyingIconCount());
  }
  const double ms = std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["target_ms"] = kTargetMs;
  state.counters["coins_in_air"] = busiest;
  state.SetLabel(ms < kTargetMs ? "within target" : "OVER TARGET");
}
BENCHMARK(BM_RewardFlyFrameOf20Coins)->Unit(benchmark::kMicrosecond);

}  // namespace
