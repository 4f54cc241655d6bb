/*
 * Measures how long the file browser takes to list a large folder. The folder is filled and the
 * browser shown before the loop, so each round times only GotoDirectory and the one host step
 * after it. Report turns the mean into counters and a label.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "platform/headless/HeadlessHost.h"
#include "songs/screens/FileBrowser.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"

namespace {

constexpr double kListingTargetMs = 30.0;
constexpr int kFiles = 5000;

// 5,000 files: charts with their audio, charts without, and files of other kinds.
void FillFolder(const TempFolder& folder) {
  for (int i = 0; i < kFiles; ++i) {
    // Two neighbouring numbers share a stem: 0 and 1 give "track 0.mid" and "track 0.mp3", while 8
    // and 9 give "track 4.mid" and "track 4.txt". In all that is 2,500 charts, 2,000 audio files
    // and 500 text files.
    const std::string stem = "track " + std::to_string(i / 2);
    const char* extension = i % 10 == 9 ? ".txt" : (i % 2 == 0 ? ".mid" : ".mp3");
    std::ofstream(folder / (stem + extension)) << 'x';
  }
}

void Report(benchmark::State& state, double ms) {
  state.counters["listing_ms"] = ms;
  state.counters["target_ms"] = kListingTargetMs;
  state.SetLabel(ms < kListingTargetMs ? "within target" : "OVER TARGET");
}

// Opening a folder of 5,000 files in the shown browser: read, sorted, paired, and its first
// screenful of rows on the list.
void BM_FileBrowserListsAFolderOf5000Files(benchmark::State& state) {
  TempFolder folder;
  FillFolder(folder);
  platform::HeadlessHost host;
  engine::Canvas* canvas = uitest::MakeCanvas();
  FileBrowser* browser = FileBrowser::Build(canvas->gameObject());
  browser->Show();
  host.Step();
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    browser->GotoDirectory(folder.path());
    // The step is inside the timing so that work left for the next frame counts too.
    host.Step();
    total += std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(browser->listItemData.size());
  }
  const double ms = std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
  Report(state, ms);
}
BENCHMARK(BM_FileBrowserListsAFolderOf5000Files)->Unit(benchmark::kMillisecond);

}  // namespace
