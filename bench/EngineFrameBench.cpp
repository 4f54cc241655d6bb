/*
 * Measures the mean time of one host step in a scene loaded with components, tweens and routines.
 * The first 200 spinners carry endless tweens and the first 50 of those also own a routine, so the
 * load does not run down while frames are timed. Two steps run before the clock starts, which
 * keeps the first frames out of the figure.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "platform/headless/HeadlessHost.h"

namespace {

class Spinner : public engine::Component {
 public:
  void Update() override { angle += 1.0f; }
  float angle = 0.0f;
};

// Kind picks the wait: every frame, every quarter second, or a condition that stays false because
// wakes starts at 0 and only grows. With kinds 0 to 49 that gives 17, 17 and 16 routines.
engine::Routine Waiting(int kind, int* wakes) {
  const engine::WaitForSeconds pause(0.25f);
  for (;;) {
    switch (kind % 3) {
      case 0: co_await engine::NextFrame(); break;
      case 1: co_await pause; break;
      default: co_await engine::WaitUntil([wakes] { return *wakes < 0; }); break;
    }
    ++*wakes;
  }
}

// One frame of a busy scene: 1,000 updating components, 200 running tweens, 50 waiting routines.
void BM_EngineFrame(benchmark::State& state) {
  platform::HeadlessHost host;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 1000; ++i) {
    auto* go = engine::GameObject::Create("spinner");
    go->AddComponent<Spinner>();
    objects.push_back(go);
  }
  for (int i = 0; i < 200; ++i) {
    // Durations run from 1.0 to 1.6 seconds, so the tweens do not all turn back on the same frame.
    // Object 10 heads for (110, 50) over 1.3 seconds with InOutQuad.
    engine::Tweens::Move(objects[i]->transform(), {100.0f + i, 50.0f}, 1.0f + (i % 7) * 0.1f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(i % 2 ? engine::Ease::OutBack : engine::Ease::InOutQuad);
  }
  int wakes = 0;
  for (int i = 0; i < 50; ++i) engine::StartRoutine(objects[i]->GetComponent<Spinner>(), Waiting(i, &wakes));
  host.Step(2);
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) host.Step();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  benchmark::DoNotOptimize(wakes);
  const double ms = state.iterations() > 0 ? seconds * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
  std::printf("engine frame (1000 components, 200 tweens, 50 routines): figure %.4f ms, target < 0.3 ms\n", ms);
  state.counters["tweens"] = engine::Tweens::Instance().ActiveCount();
  state.counters["frame_ms"] = ms;
  state.counters["target_ms"] = 0.3;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
