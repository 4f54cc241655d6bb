/*
 * Measures the song list screen with two tabs of 500 songs: the mean cost of changing tab, and the
 * longest frame while the list scrolls. ShowSongList fills the static song data, builds and shows
 * the screen, and lets a second of engine time pass before any timing begins. Both benchmarks keep
 * their own clock totals and hand the result to Report, which labels it against its target.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RecyclingListView.h"
#include "platform/headless/HeadlessHost.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "songs/screens/SongScreen.h"
#include "support/UiTestKit.h"

namespace {

constexpr double kCategoryTargetMs = 5.0;
constexpr double kFrameTargetMs = 16.0;
// Songs per tab, so the full list gets twice as many.
constexpr int kSongs = 500;

// Two tabs of 500 songs each, some locked, under a shown song list.
SongScreen* ShowSongList(platform::HeadlessHost& host) {
  host.AttachRenderer();
  auto* machine = engine::GameObject::Create("Core")->AddComponent<StatesManager>();
  machine->gameState = StatesManager::GameState::SelectSong;
  // The setting and the category names are in place before the screen is built, so it can take
  // them up from the start.
  SettingManager::SetBool(SettingManager::SettingName::ShowSongCategories, true);
  SongManager::_listCategories = std::vector<std::string>{"Wexocats", "Instrumental"};
  for (const char* category : {"Wexocats", "Instrumental"}) {
    for (int i = 0; i < kSongs; ++i) {
      auto song = std::make_shared<SongInfo>();
      song->id = std::string(category) + std::to_string(i);
      song->name = "Song number " + std::to_string(i) + " of " + category;
      song->category = category;
      // Indices 0, 3 and so on up to 498 are locked behind ads, 167 songs in each tab.
      song->unlockType = i % 3 == 0 ? "Ads" : "Free";
      song->price = 2;
      song->level = "Medium";
      // The full list and the category list share one SongInfo, so a change to a song shows in
      // both.
      SongManager::ListSongData->push_back(song);
      SongManager::ListSongDataByCategories.value()[category].push_back(song);
    }
  }
  engine::Canvas* canvas = uitest::MakeCanvas();
  SongScreen* screen = SongScreen::Build(canvas->gameObject());
  host.Step();
  screen->Show();
  // Lets the opening play out here, so it does not count towards the first measured change or
  // frame.
  host.StepSeconds(1.0);
  return screen;
}

void Report(benchmark::State& state, const char* name, double ms, double target) {
  state.counters[name] = ms;
  state.counters["target_ms"] = target;
  // A figure equal to the target counts as over it.
  state.SetLabel(ms < target ? "within target" : "OVER TARGET");
}

// A tab change on a 500-song list: the list is rebuilt and reloaded, a song chosen and focused.
void BM_SongListCategoryChange(benchmark::State& state) {
  platform::HeadlessHost host;
  SongScreen* screen = ShowSongList(host);
  int n = 0;
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Alternates from Instrumental, so from the second pass on the tab asked for always differs
    // from the one before.
    screen->OnCategoryChanged(n++ % 2 ? "Wexocats" : "Instrumental");
    // The span is closed before the timer is paused, so change_ms holds neither the pause nor the
    // focus move.
    total += std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(screen->listItemData.size());
    // The focus move plays out between changes, off the clock.
    state.PauseTiming();
    // The extra 0.05 s carries the clock past the end of the move, so the next change starts from
    // a list at rest.
    host.StepSeconds(SongScreen::kFocusSeconds + 0.05);
    state.ResumeTiming();
  }
  const double ms = std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
  Report(state, "change_ms", ms, kCategoryTargetMs);
}
BENCHMARK(BM_SongListCategoryChange)->Unit(benchmark::kMicrosecond);

// Frames of the shown list while it scrolls and switches tabs: the longest one counts.
void BM_SongListLongestFrame(benchmark::State& state) {
  platform::HeadlessHost host;
  SongScreen* screen = ShowSongList(host);
  engine::Canvas* canvas = screen->GetComponentInParent<engine::Canvas>();
  // Taken once for the whole run, which relies on tab changes refilling this view rather than
  // replacing it.
  engine::RecyclingListView& list = *screen->listSong;
  engine::DrawList draw;
  std::chrono::steady_clock::duration worst{};
  int frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Frames 0, 120 and so on switch to Instrumental, frames 60, 180 and so on to Wexocats. The
    // change falls inside the timed span, so its cost counts towards that frame.
    if (frame % 60 == 0) screen->OnCategoryChanged(frame % 120 ? "Wexocats" : "Instrumental");
    // Scrolls 37 units a frame and returns to the top at the end, so the list keeps moving. It
    // happens before the step so that the frame being measured includes the new position.
    list.SetScrollPosition(list.scrollPosition() + 37.0f);
    if (list.scrollPosition() >= list.scrollSize()) list.SetScrollPosition(0.0f);
    host.Step();
    draw.Clear();
    if (canvas) canvas->CollectDraw(draw);
    benchmark::DoNotOptimize(draw.items.data());
    worst = std::max(worst, std::chrono::steady_clock::now() - start);
    ++frame;
  }
  // Reports the maximum, not a mean, so a single slow frame is enough to miss the target.
  Report(state, "longest_frame_ms", std::chrono::duration<double, std::milli>(worst).count(), kFrameTargetMs);
}
// The count is fixed because a maximum tends to grow with more frames. 600 frames include ten tab
// changes, at frames 0 to 540.
BENCHMARK(BM_SongListLongestFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
