/*
 * Times three pieces of UI work on a headless host: collecting a canvas of 400 elements into a
 * draw list, a forced layout rebuild of 100 rows, and a reload and jump in a recycled list. Each
 * benchmark builds its scene once, outside the timed loop, and sums steady-clock time around the
 * work alone. Report then turns that sum into a mean per iteration and sets it against one shared
 * target.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

namespace {

constexpr double kTargetMs = 1.0;

// Shows the time of one frame's work in milliseconds next to its target.
void Report(benchmark::State& state, std::chrono::steady_clock::duration total) {
  // Has to run after the timed loop, when iterations() holds the full count to divide by.
  double ms = std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = ms;
  state.counters["target_ms"] = kTargetMs;
  // The target only picks the label; a slow run is marked, not failed.
  state.SetLabel(ms < kTargetMs ? "within target" : "OVER TARGET");
}

// 400 elements as screens have them: panels of images (simple, sliced, filled) with labels.
void BM_UiDrawList400Elements(benchmark::State& state) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas(0.5f);
  int made = 0;
  // A panel and its four children make five elements, so the loop ends after 80 panels with
  // exactly 400.
  for (int panel = 0; made < 400; ++panel) {
    // Eight panels go in a row, 120 apart across and 300 between rows: panel 9 is placed at (220,
    // 400).
    auto* p = uitest::MakeImage("panel", canvas->gameObject(), {0, 0}, {0, 0},
                                {100.0f + (panel % 8) * 120, 100.0f + (panel / 8) * 300}, {110, 280});
    p->SetType(engine::Image::Type::Sliced);
    engine::SpriteRegion r;
    r.texture = "UI/panel.png";
    r.pixelRect = {0, 0, 64, 64};
    r.border = {16, 16, 16, 16};
    p->SetSprite(r);
    p->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.9f);
    ++made;
    for (int i = 0; i < 4 && made < 400; ++i, ++made) {
      auto* rt = uitest::MakeRect("child", p->gameObject(), {0, 1}, {1, 1}, {0, -30.0f - i * 60}, {-10, 50});
      // Children 0 and 2 are labels, 1 and 3 filled images, which gives 80 panels, 160 labels and
      // 160 filled images in all.
      if (i % 2 == 0) {
        auto* t = rt->gameObject()->AddComponent<engine::Text>();
        t->SetText("Label " + std::to_string(made));
        t->SetResizeTextForBestFit(true);
      } else {
        auto* img = rt->gameObject()->AddComponent<engine::Image>();
        img->SetType(engine::Image::Type::Filled);
        img->SetFillAmount(0.6f);
      }
    }
  }
  // One frame runs before the timing, so the first-frame work it sets off stays out of the figure.
  host.Step();
  engine::DrawList list;
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // The list is reused, so without the clear the items of earlier iterations would pile up and
    // the item count would not be one frame's.
    list.Clear();
    canvas->CollectDraw(list);
    benchmark::DoNotOptimize(list.items.data());
    total += std::chrono::steady_clock::now() - start;
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  Report(state, total);
}
BENCHMARK(BM_UiDrawList400Elements)->Unit(benchmark::kMicrosecond);

// A 100-row content column: a vertical group sized by a fitter, rebuilt from scratch.
void BM_UiLayoutRebuild100Cells(benchmark::State& state) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* content = uitest::MakeRect("content", canvas->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
  auto* group = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  // With 100 rows of 200, 99 gaps of 10 and 20 of padding at each end, the inputs add up to a
  // column 21,030 high.
  group->SetSpacing(10);
  group->SetPadding({20, 20, 20, 20});
  group->SetChildControl(true, false);
  group->SetChildForceExpand(true, false);
  content->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 100; ++i) {
    auto* row = uitest::MakeImage("row", content->gameObject(), {}, {}, {}, {100, 200});
    auto* label = uitest::MakeStretched("label", row->gameObject());
    label->gameObject()->AddComponent<engine::Text>()->SetText("Song " + std::to_string(i));
  }
  host.Step();
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    // Using the resulting height keeps the compiler from treating the rebuild's outcome as
    // unneeded.
    benchmark::DoNotOptimize(content->height());
    total += std::chrono::steady_clock::now() - start;
  }
  Report(state, total);
}
BENCHMARK(BM_UiLayoutRebuild100Cells)->Unit(benchmark::kMicrosecond);

// Adds nothing to its base: the list works with cell components, and these rows need no content of
// their own.
class BenchCell : public engine::RecyclingListViewCell {};

class BenchRows : public engine::Component, public engine::IRecyclingListViewDataSource {
 public:
  int GetNumberOfCells(engine::RecyclingListView&) override { return 100; }
  float GetCellViewSize(engine::RecyclingListView&, int) override { return 204; }
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int, int) override {
    // The identifier must match the one the row template is registered under below.
    return list.GetCellView("row");
  }
};

// The recycled list of 100 rows: reload (sizes, content, visible cells) and a jump.
void BM_UiRecyclingListReload100Cells(benchmark::State& state) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* view = uitest::MakeImage("list", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* list = view->gameObject()->AddComponent<engine::RecyclingListView>();
  list->RegisterTemplate("row", [](engine::GameObject* parent) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("row", parent);
    go->AddComponent<engine::Image>();
    return go->AddComponent<BenchCell>();
  });
  auto* rows = view->gameObject()->AddComponent<BenchRows>();
  list->SetDataSource(rows);
  // A first reload before the timing keeps the initial filling of the list out of the figure.
  list->ReloadData();
  int i = 0;
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    list->ReloadData();
    // 37 and 100 share no factor, so 100 iterations visit every row once in scattered order: 0,
    // 37, 74, 11 and so on.
    list->JumpToDataIndex((i++ * 37) % 100, -0.25f);
    benchmark::DoNotOptimize(list->scrollPosition());
    total += std::chrono::steady_clock::now() - start;
  }
  Report(state, total);
}
BENCHMARK(BM_UiRecyclingListReload100Cells)->Unit(benchmark::kMicrosecond);

}  // namespace
