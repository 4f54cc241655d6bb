#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRenderer.h"

namespace {

// 300 sprites spread over the screen, in a few sorting orders; rotated ones when asked (the
// software renderer's slow path).
void BuildSpriteField(int count, bool rotated = true, float scale = 0.5f) {
  auto* camGo = engine::GameObject::Create("Camera");
  camGo->transform().SetPosition({0, 0, -10});
  camGo->AddComponent<engine::Camera>()->backgroundColor = engine::Color::FromRgb(0x1E2340);
  const char* textures[] = {"Sprites/DemoPawLeft", "Sprites/DemoPawRight", "Sprites/Square"};
  for (int i = 0; i < count; ++i) {
    auto* go = engine::GameObject::Create("sprite");
    go->transform().SetPosition({-2.5f + (i % 15) * 0.36f, -4.5f + (i / 15) * 0.45f, 0});
    if (rotated) go->transform().SetLocalRotation(static_cast<float>(i * 7 % 90));
    go->transform().SetLocalScale({scale, scale, 1});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Sprite::Create(textures[i % 3], {}, {0.5f, 0.5f}, 100.0f);
    sr->sortingOrder = 999 - i % 40;
  }
}

void Report(benchmark::State& state, double totalSeconds, double targetMs) {
  double ms = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
  state.counters["figure_ms"] = ms;
  state.counters["target_ms"] = targetMs;
  state.SetLabel("figure " + std::to_string(ms) + " ms, target < " + std::to_string(targetMs) + " ms");
}

void BM_BuildDrawList300Sprites(benchmark::State& state) {
  platform::HeadlessHost host;
  BuildSpriteField(300);
  host.Step();
  auto& renderer = engine::Renderer::Instance();
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    renderer.BuildFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(renderer.lastFrame().items.size());
  }
  Report(state, total, 1.0);
}
BENCHMARK(BM_BuildDrawList300Sprites);

// A 1080x1920 game frame on the software canvas: the camera's background and 300 upright
// note-sized sprites; drawn only (0), drawn and written as PNG (1), the full screenshot, held to
// 30 ms. The stress case (2) turns every sprite and doubles their size, which takes the
// renderer's slow triangle path.
void BM_HeadlessScreenshot1080x1920(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  platform::HeadlessHost host;
  host.AttachRenderer();
  BuildSpriteField(300, mode == 2, mode == 2 ? 0.5f : 0.3f);
  host.Step(2);
  auto path = (std::filesystem::temp_directory_path() / "dravonquil-bench-shot.png").string();
  auto& canvas = *host.renderer();
  const auto& list = engine::Renderer::Instance().lastFrame();
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (mode == 0) {
      canvas.Draw(list);
    } else {
      canvas.WritePng(list, path);
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, total, mode == 1 ? 30.0 : 50.0);
}
BENCHMARK(BM_HeadlessScreenshot1080x1920)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond);

}  // namespace
