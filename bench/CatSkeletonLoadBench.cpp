/*
 * Times a full load of the cat list, the shared skeleton and the pictures its skins name, and
 * holds the slowest of ten rounds against the target. LoadAllCatsMs does one load in three waits,
 * stepping the host during each, and returns milliseconds, or -1 when a text or the parse yields
 * nothing. The benchmark builds a new host for each round with the timer paused and stops at the
 * first negative result.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/SkeletonData.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "platform/headless/HeadlessHost.h"

namespace {

constexpr double kTargetMs = 100.0;

// Every drawn cat's start-up load through the engine's loaders, off the frame: the cat list and
// the shared skeleton read on later frames, the skeleton parsed on a worker, then every picture
// that the skeleton's skins name read as bytes. The figure is wall time until the last one is in.
double LoadAllCatsMs(platform::HeadlessHost& host, std::size_t& pictures) {
  const auto start = std::chrono::steady_clock::now();
  auto list = engine::Resources::LoadTextAsync("Sprites/Cats/Cats");
  auto text = engine::Resources::LoadTextAsync("Skeletons/Cat");
  host.StepUntil([&] { return list->isDone() && text->isDone(); });
  if (!text->text() || !list->text()) return -1.0;
  auto parse = engine::SkeletonData::ParseAsync(*text->text(), "Skeletons/Cat");
  // The parse ends on a worker's schedule, not after a known number of frames, so the thread
  // yields between steps to let that worker run.
  while (!parse->isDone()) {
    host.Step();
    std::this_thread::yield();
  }
  if (!parse->data) return -1.0;
  // Skins can name the same texture; the set makes each picture one read.
  std::set<std::string> names;
  // With exceptions off, a malformed list comes back as a discarded value and only the "default"
  // skin is used.
  const engine::Json cats = engine::Json::parse(*list->text(), nullptr, false);
  std::vector<std::string> skins = {"default"};
  if (!cats.is_discarded() && cats.contains("cats")) {
    for (const engine::Json& cat : cats["cats"]) skins.push_back(cat.value("skinName", std::string()));
  }
  for (const std::string& skin : skins) {
    // A listed skin that the skeleton lacks, or a cat with no skinName, adds no pictures.
    if (const engine::SkinData* data = parse->data->FindSkin(skin)) {
      for (const auto& [key, attachment] : data->attachments) names.insert(attachment.texture);
    }
  }
  std::vector<engine::ResourceRequestPtr> reads;
  for (const std::string& name : names) reads.push_back(engine::Resources::LoadBytesAsync(name + ".png"));
  host.StepUntil([&] {
    for (const auto& r : reads) {
      if (!r->isDone()) return false;
    }
    return true;
  });
  pictures = reads.size();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadEveryCatSkeletonAndPictures(benchmark::State& state) {
  double worst = 0.0;
  std::size_t pictures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::HeadlessHost host;
    state.ResumeTiming();
    const double ms = LoadAllCatsMs(host, pictures);
    if (ms < 0.0) {
      state.SkipWithError("the cat skeleton or the cat list could not be loaded");
      return;
    }
    worst = std::max(worst, ms);
  }
  state.counters["pictures"] = static_cast<double>(pictures);
  state.counters["target_ms"] = kTargetMs;
  state.SetLabel(worst < kTargetMs ? "within target" : "OVER TARGET");
  std::printf(
      "loading every cat's skeleton and %zu pictures off the frame: figure %.1f ms (slowest run), target "
      "under %.0f ms in all\n",
      pictures, worst, kTargetMs);
}
BENCHMARK(BM_LoadEveryCatSkeletonAndPictures)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
