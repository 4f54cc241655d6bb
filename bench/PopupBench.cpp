#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "platform/headless/HeadlessHost.h"
#include "ui/NoticePopup.h"
#include "ui/PopupManager.h"

namespace {

constexpr double kTargetMs = 1.0;
const char* const kLanguages[] = {"en", "de", "es", "id", "ja", "ko", "pt", "ru", "vi", "zh-Hans", "zh-Hant"};

struct Texts {
  std::string title;
  std::string message;
};

Texts TextsOf(const std::string& code) {
  Texts texts{"title_error", "message_download_song_error"};
  if (auto table = engine::Resources::LoadJson("Wexo Cat - Localization - " + code)) {
    texts.title = table->value("title_error", texts.title);
    texts.message = table->value("message_download_song_error", texts.message);
  }
  return texts;
}

// One frame of the error popup while it pops in: the frame's update and layout with the texts
// measured in the real fonts, then the canvas's draw list (rasterizing is the device's work). The popup is shown again,
// in the language asked, as each appear ends.
void BM_ErrorPopupFrameWhileItAppears(benchmark::State& state) {
  const std::string code = kLanguages[state.range(0)];
  platform::HeadlessHost host;
  // The real fonts measure the texts (and best fit sizes them) as a device would.
  host.AttachRenderer();
  PopupManager* manager = PopupManager::Create();
  NoticePopup* popup = manager->noticePopup.Get();
  engine::Canvas* canvas = manager->GetComponent<engine::Canvas>();
  const Texts texts = TextsOf(code);
  // Frames of the 0.2 s appear at 60 frames a second.
  const int appearFrames = static_cast<int>(Popup::kDefaultDuration / host.deltaTime());
  engine::DrawList list;
  // The fonts and pictures load on the first show, once per game, not on every frame.
  popup->SetDataWithoutTranslation(texts.title, texts.message, true);
  popup->Show();
  host.Step(appearFrames);
  canvas->CollectDraw(list);
  std::chrono::steady_clock::duration total{};
  std::chrono::steady_clock::duration worst{};
  int frame = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (frame++ % appearFrames == 0) {
      // Another notice in between, so the texts are measured and fitted anew on every show.
      popup->SetDataWithoutTranslation(std::string(), std::string(), false);
      popup->SetDataWithoutTranslation(texts.title, texts.message, true);
      popup->Show();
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
  const double worstMs = std::chrono::duration<double, std::milli>(worst).count();
  state.counters["frame_ms"] = ms;
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["target_ms"] = kTargetMs;
  state.SetLabel(code + (worstMs < kTargetMs ? ": within target" : ": OVER TARGET"));
}
BENCHMARK(BM_ErrorPopupFrameWhileItAppears)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

}  // namespace
