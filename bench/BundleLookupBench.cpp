/*
 * Times finding assets by name in a bundle with a very large manifest. The bundle is built as a
 * zip, read back into memory and opened once per process; the benchmark then loads its chosen
 * names once untimed and times repeated passes over them. LoadAsset and Contains are clocked
 * separately within each pass, and both averages are held against the same target.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/io/Files.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"
#include "support/ZipWriter.h"

namespace {

// The target is for a whole pass of 1,000 look-ups, which allows one microsecond for each.
constexpr double kLookupTargetMs = 1.0;
constexpr int kAssets = 300000;
constexpr int kFiles = 100;
constexpr int kLookups = 1000;

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string AssetName(int i) {
  return "asset" + std::to_string(i);
}

// A bundle file of 300,000 text assets spread over 100 small files, written through the zip
// writer the tests use.
std::string BigBundleBytes() {
  nlohmann::json assets = nlohmann::json::array();
  for (int i = 0; i < kAssets; ++i) {
    // Files are shared in rotation: asset250 points to files/50, and each file serves 3,000
    // assets.
    assets.push_back({{"name", AssetName(i)}, {"type", "text"}, {"path", "files/" + std::to_string(i % kFiles)}});
  }
  const nlohmann::json manifest = {
      {"name", "bigcontents"}, {"hash", "0123456789abcdef0123456789abcdef"}, {"assets", assets}};
  std::vector<std::pair<std::string, std::string>> entries = {{"manifest.json", manifest.dump()}};
  for (int f = 0; f < kFiles; ++f) entries.emplace_back("files/" + std::to_string(f), "text " + std::to_string(f));
  TempFolder folder;
  const std::string path = folder / "big.bundle";
  if (!testsupport::WriteZip(path, entries)) return {};
  // The bytes are read back while the temporary folder object is still in scope, so the result
  // does not depend on the file afterwards.
  return engine::Files::ReadText(path).value_or(std::string());
}

struct OpenedBundle {
  std::shared_ptr<engine::AssetBundle> bundle;
  double openMs = 0.0;
};

// Opened once per process: opening 300,000 assets is not what is timed.
const OpenedBundle& BigBundle() {
  static const OpenedBundle opened = [] {
    OpenedBundle o;
    std::string bytes = BigBundleBytes();
    // The clock starts once the bytes exist, so openMs holds the opening alone and not the
    // building of the zip.
    const auto start = std::chrono::steady_clock::now();
    o.bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes));
    o.openMs = MsSince(start);
    return o;
  }();
  return opened;
}

// 1,000 look-ups by name (names spread over the whole manifest) of assets already loaded, so the
// figure is the lookup and not the zip reads; Contains is timed on the same names.
void BM_BundleLookupByName(benchmark::State& state) {
  platform::HeadlessHost host;
  // Console logging is off while timing; both ways out of this function set it to Info.
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  const OpenedBundle& opened = BigBundle();
  if (!opened.bundle) {
    state.SkipWithError("the bundle did not open");
    engine::Log::SetConsoleLevel(engine::Log::Level::Info);
    return;
  }
  engine::AssetBundle& bundle = *opened.bundle;
  std::vector<std::string> names;
  // The stride 7919 is prime and does not divide 300,000, so all 1,000 names differ. They begin
  // asset123, asset8042, and wrap at i = 38 to asset1045.
  for (int i = 0; i < kLookups; ++i) names.push_back(AssetName(static_cast<int>((i * 7919LL + 123) % kAssets)));
  // This untimed pass does the first loads, which would otherwise fall into the first timed pass.
  for (const std::string& name : names) benchmark::DoNotOptimize(bundle.LoadAsset<engine::BundleTextAsset>(name));

  double loadMs = 0.0, containsMs = 0.0;
  int found = 0;
  for (auto _ : state) {
    // Starting from zero in each pass makes the counter describe one pass: 2,000 when every name
    // is found by both calls.
    found = 0;
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names) found += bundle.LoadAsset<engine::BundleTextAsset>(name) ? 1 : 0;
    loadMs += MsSince(start);
    start = std::chrono::steady_clock::now();
    for (const std::string& name : names) found += bundle.Contains(name) ? 1 : 0;
    containsMs += MsSince(start);
    benchmark::DoNotOptimize(found);
  }
  const double n = static_cast<double>(state.iterations());
  // Average milliseconds per pass, not per look-up: 0.5 here means 0.5 microseconds for each name.
  const double figureMs = loadMs / n;
  state.counters["assets"] = static_cast<double>(bundle.assets().size());
  state.counters["found"] = found;
  state.counters["open_ms"] = opened.openMs;
  state.counters["contains_ms"] = containsMs / n;
  state.counters["figure_ms"] = figureMs;
  state.counters["target_ms"] = kLookupTargetMs;
  // Both averages must be under the target; a slow Contains alone is enough for the other label.
  state.SetLabel(figureMs < kLookupTargetMs && containsMs / n < kLookupTargetMs ? "within target" : "OVER TARGET");
  engine::Log::SetConsoleLevel(engine::Log::Level::Info);
}
BENCHMARK(BM_BundleLookupByName)->Unit(benchmark::kMillisecond);

}  // namespace
