/*
 * Measures the mean time of a language change across 300 localized texts on one canvas. The texts
 * are created and given keys first, then both languages are applied once, and the timed loop flips
 * between them. The host lives in an inner scope so that it is gone before the log level and the
 * paths are reset.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedText.h"

namespace {

constexpr double kTargetMs = 5.0;
constexpr int kTexts = 300;

// Keys as the screens use them, repeated over the 300 texts.
const std::vector<std::string> kKeys = {
    "title_error",  "play_now", "loading", "free", "play_later", "setting_title", "button_claim_available",
    "confirm_title"};

// Switching the display language with 300 registered texts: every text re-translated, its font
// and material re-applied. Alternates between a Latin and a CJK language, tables already read.
void BM_LocalizationSwitch300Texts(benchmark::State& state) {
  TempFolder data;
  engine::Paths::SetPersistentDataPath(data.path());
  engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
  // The texts' debug lines would time the console, not the switch.
  const auto level = engine::Log::ConsoleLevel();
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  {
    platform::HeadlessHost host;
    auto* canvas = uitest::MakeCanvas();
    LocalizationManager* manager = LocalizationManager::Create();
    host.Step();
    for (int i = 0; i < kTexts; ++i) {
      auto* rt = uitest::MakeRect("Text", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
      rt->gameObject()->AddComponent<engine::Text>();
      auto* text = rt->gameObject()->AddComponent<LocalizedText>();
      // Every third text is outlined, 100 of the 300, so both settings are part of the load. It is
      // set before the key is assigned.
      text->isOutlined = i % 3 == 0;
      // Keys repeat in turn: text 10 takes entry 2, "loading".
      text->ChangeTranslationKey(kKeys[static_cast<size_t>(i) % kKeys.size()]);
    }
    const int languages[] = {6, 4};
    // This untimed pass ends on the second language, so the first timed call, which uses the
    // first, is a real change.
    for (int language : languages) manager->OnLanguageChangedInSetting(language);
    std::chrono::steady_clock::duration total{};
    int next = 0;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      manager->OnLanguageChangedInSetting(languages[next]);
      total += std::chrono::steady_clock::now() - start;
      // Flips between 0 and 1, so no timed call asks for the language already shown.
      next = 1 - next;
    }
    // Only the spans around the switch call are summed, so the loop's own overhead stays out of
    // the mean.
    const double ms =
        std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    state.counters["switch_ms"] = ms;
    state.counters["target_ms"] = kTargetMs;
    state.SetLabel(ms < kTargetMs ? "within target" : "OVER TARGET");
  }
  engine::Log::SetConsoleLevel(level);
  engine::Paths::SetAssetsPath({});
  engine::Paths::SetPersistentDataPath({});
}
BENCHMARK(BM_LocalizationSwitch300Texts)->Unit(benchmark::kMicrosecond);

}  // namespace
