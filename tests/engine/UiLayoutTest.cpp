/*
 * Checks where rects end up after canvas scaling, anchoring and layout groups have run. Tests
 * build a tree under a canvas, run the layout with a host Step or an immediate rebuild, and then
 * compare world rects or corners with distances worked out by hand. World values are in screen
 * pixels, while anchored positions and sizes are in canvas units, so tests with a scaled canvas
 * divide by its scale factor. On the default 1080 x 1920 screen the factor is 1 and the two agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Sets just the screen size and leaves the host's other options at their defaults.
platform::HeadlessHost::Options Screen(int w, int h) {
  platform::HeadlessHost::Options o;
  o.screenWidth = w;
  o.screenHeight = h;
  return o;
}

// The expected factor is (w / 1080)^(1 - match) * (h / 1920)^match, a blend of the two ratios by
// powers. For 1080 x 2400 the ratios are 1 and 1.25, so a match of 0.5 gives sqrt(1.25), about
// 1.118.
TEST(UiLayout, ScalerFollowsTheMatchRule) {
  struct Case {
    int w, h;
    float match;
    float expected;
  };
  const Case cases[] = {
      {1080, 2400, 0.0f, 1.0f},
      {1080, 2400, 1.0f, 1.25f},
      {1080, 2400, 0.5f, std::sqrt(1.25f)},
      {1200, 1600, 0.0f, 1200.0f / 1080.0f},
      {1200, 1600, 1.0f, 1600.0f / 1920.0f},
      {1200, 1600, 0.5f, std::sqrt((1200.0f / 1080.0f) * (1600.0f / 1920.0f))},
  };
  for (const Case& c : cases) {
    // The screen size is fixed when the host is made, so each case gets a host and canvas of its
    // own.
    platform::HeadlessHost host(Screen(c.w, c.h));
    auto* canvas = uitest::MakeCanvas(c.match);
    host.Step();
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4) << c.w << "x" << c.h << " match " << c.match;
    engine::Rect r = canvas->rectTransform()->rect();
    // The canvas rect is in scaled units and has to cover the screen exactly. At a match of 1 on
    // 1080 x 2400 it is 864 x 1920 units, and 864 * 1.25 = 1080.
    EXPECT_NEAR(r.width * canvas->scaleFactor(), c.w, 0.01);
    EXPECT_NEAR(r.height * canvas->scaleFactor(), c.h, 0.01);
  }
}

TEST(UiLayout, ConstantPixelSizeUsesItsFactor) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
  scaler->SetScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
  scaler->SetScaleFactor(2.0f);
  host.Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  // At two pixels per unit, the 1080-pixel screen is 540 units wide.
  EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 540.0f);
}

TEST(UiLayout, AnchoredElementsKeepTheirDistancesAfterAResize) {
  platform::HeadlessHost host(Screen(1080, 2400));
  auto* canvas = uitest::MakeCanvas(0.5f);
  auto* root = canvas->gameObject();
  // Top-right corner badge, a bottom bar stretched across with insets, a centred panel.
  auto* badge = uitest::MakeRect("badge", root, {1, 1}, {1, 1}, {-50, -80}, {100, 100});
  // Stretched across, the bar's width is the canvas width minus 40, which leaves 20 on either
  // side. Its centre at y 60 with a height of 120 puts the lower edge on the bottom of the screen.
  auto* bar = uitest::MakeRect("bar", root, {0, 0}, {1, 0}, {0, 60}, {-40, 120});
  auto* panel = uitest::MakeRect("panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
  // Runs for both screen sizes with the same numbers, since distances from the anchors must not
  // depend on the resolution.
  auto check = [&] {
    // A changed screen size reaches the scale factor and the rects during the step, so everything
    // is read after it.
    host.Step();
    float s = canvas->scaleFactor();
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    Vector3 c[4];
    // Corners run from bottom left (0) to top left (1) to top right (2).
    badge->GetWorldCorners(c);
    // Pivot of the badge sits 50 left and 80 below the canvas's top-right corner.
    Vector3 pivot = badge->position();
    EXPECT_NEAR((w - pivot.x) / s, 50, 0.01);
    EXPECT_NEAR((h - pivot.y) / s, 80, 0.01);
    EXPECT_NEAR((c[2].x - c[0].x) / s, 100, 0.01);
    bar->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x / s, 20, 0.01);
    EXPECT_NEAR((w - c[2].x) / s, 20, 0.01);
    EXPECT_NEAR(c[0].y / s, 0, 0.01);
    EXPECT_NEAR((c[1].y - c[0].y) / s, 120, 0.01);
    Vector3 centre = panel->position();
    // The middle of the screen is compared in pixels, so it needs no division by the scale.
    EXPECT_NEAR(centre.x, w / 2, 0.01);
    EXPECT_NEAR(centre.y, h / 2, 0.01);
  };
  check();
  // Drops the factor from about 1.118 to about 0.962, so both the scale and the aspect ratio
  // change under the same elements.
  host.SetScreenSize(1200, 1600);
  check();
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt((1200.0f / 1080.0f) * (1600.0f / 1920.0f)), 1e-4);
}

// A list hangs its rows from their top edge by moving their pivot: what a row holds moves with it.
TEST(UiLayout, APivotChangeAtTheSameSizeMovesTheChildren) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* row = uitest::MakeRect("row", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  auto* label = uitest::MakeRect("label", row->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -20}, {100, 40});
  // Settles the layout first, so that the pivot is the only thing changed before the second step.
  host.Step();
  Vector3 rowCorners[4], labelCorners[4];
  // The row keeps its 400 x 200 size, but its top edge drops from 100 above the pivot point to the
  // point itself. An update that looked only for size changes would leave the label behind.
  row->SetPivot({0.5f, 1.0f});
  host.Step();
  row->GetWorldCorners(rowCorners);
  label->GetWorldCorners(labelCorners);
  // Its centre still 20 below the row's top edge, wherever that edge went.
  const float labelCentre = (labelCorners[0].y + labelCorners[1].y) / 2;
  EXPECT_NEAR((rowCorners[1].y - labelCentre) / canvas->scaleFactor(), 20, 0.01);
}

// No step runs here: the different views of one rect have to agree as soon as a setter returns.
TEST(UiLayout, OffsetsSizeDeltaAndAnchoredPositionAgree) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* parent = uitest::MakeRect("parent", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  auto* rt = uitest::MakeStretched("child", parent->gameObject());
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  // The insets take 10 + 30 from the parent's 400 and 20 + 40 from its 200.
  EXPECT_FLOAT_EQ(rt->width(), 360);
  EXPECT_FLOAT_EQ(rt->height(), 140);
  EXPECT_EQ(rt->offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(rt->offsetMax(), (Vector2{-30, -40}));
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(rt->width(), 100);
  // With stretched anchors the size delta is relative to the parent's width, so 100 - 400 = -300.
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, -300);
  // The plain Transform interface moves it too, and the anchored position follows.
  Vector2 before = rt->anchoredPosition();
  Vector3 lp = rt->localPosition();
  rt->SetLocalPosition({lp.x + 7, lp.y - 3, 0});
  EXPECT_EQ(rt->anchoredPosition(), (before + Vector2{7, -3}));
}

TEST(UiLayout, ScreenPointsMapIntoRects) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* rt = uitest::MakeRect("r", canvas->gameObject(), {0, 0}, {0, 0}, {300, 400}, {200, 100});
  // The pivot goes to the lower-left corner before the position is set, so (300, 400) names that
  // corner and the rect spans x 300 to 500 and y 400 to 500.
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({300, 400});
  host.Step();
  EXPECT_TRUE(rt->ContainsScreenPoint({350, 450}));
  // One pixel left of the edge is already outside.
  EXPECT_FALSE(rt->ContainsScreenPoint({299, 450}));
  Vector2 local;
  ASSERT_TRUE(rt->ScreenPointToLocal({310, 420}, local));
  // Local points count from the pivot: 310 - 300 = 10 and 420 - 400 = 20.
  EXPECT_NEAR(local.x, 10, 1e-3);
  EXPECT_NEAR(local.y, 20, 1e-3);
  engine::Rect world = rt->worldRect();
  EXPECT_FLOAT_EQ(world.x, 300);
  EXPECT_FLOAT_EQ(world.yMax(), 500);
}

TEST(UiLayout, VerticalGroupPlacesChildrenWithPaddingAndSpacing) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* box = uitest::MakeRect("box", canvas->gameObject(), {0, 1}, {0, 1}, {0, 0}, {500, 1000});
  box->SetPivot({0, 1});
  box->SetAnchoredPosition({0, 0});
  auto* group = box->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  // Padding is given as left, right, top, bottom.
  group->SetPadding({10, 20, 30, 0});
  group->SetSpacing(5);
  // The group sets the width of the children and leaves their height alone, so they stay 100 high.
  group->SetChildControl(true, false);
  group->SetChildForceExpand(true, false);
  RectTransform* kids[3];
  for (int i = 0; i < 3; ++i)
    kids[i] = uitest::MakeRect("k", box->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 100});
  host.Step();
  float top = box->worldRect().yMax();
  for (int i = 0; i < 3; ++i) {
    engine::Rect r = kids[i]->worldRect();
    // Each child takes its height plus the spacing, 100 + 5, so the tops lie 30, 135 and 240 below
    // the box's top.
    EXPECT_NEAR(top - r.yMax(), 30 + i * 105, 0.01) << i;
    EXPECT_NEAR(r.x, 10, 0.01);
    EXPECT_NEAR(r.width, 470, 0.01);  // width controlled and expanded: 500 - 10 - 20
    EXPECT_NEAR(r.height, 100, 0.01);
  }
  // A hidden child closes the gap; a disabled group leaves children where they are.
  kids[1]->gameObject()->SetActive(false);
  host.Step();
  // The third child moves up into the second slot, from 240 to 135.
  EXPECT_NEAR(top - kids[2]->worldRect().yMax(), 30 + 105, 0.01);
  // Disabled before the child comes back; otherwise the next step would push the third child down
  // to 240 again.
  group->SetEnabled(false);
  kids[1]->gameObject()->SetActive(true);
  host.Step();
  EXPECT_NEAR(top - kids[2]->worldRect().yMax(), 30 + 105, 0.01);
}

TEST(UiLayout, HorizontalAndGridGroupsArrangeCells) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* row = uitest::MakeRect("row", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {1000, 100});
  row->SetPivot({0, 0});
  row->SetAnchoredPosition({0, 0});
  auto* h = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  h->SetPadding({40, 0, 0, 0});
  h->SetSpacing(10);
  RectTransform* a = uitest::MakeRect("a", row->gameObject(), {}, {}, {}, {100, 50});
  RectTransform* b = uitest::MakeRect("b", row->gameObject(), {}, {}, {}, {200, 50});
  auto* grid = uitest::MakeRect("grid", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {330, 1000});
  grid->SetPivot({0, 0});
  grid->SetAnchoredPosition({0, 500});
  auto* g = grid->gameObject()->AddComponent<engine::GridLayoutGroup>();
  g->SetCellSize({100, 100});
  g->SetSpacing({10, 20});
  RectTransform* cells[5];
  for (auto& c : cells) c = uitest::MakeRect("c", grid->gameObject(), {}, {}, {}, {1, 1});
  // Rebuilding from the canvas covers the row and the grid in one call, with no frame stepped.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*canvas->rectTransform());
  EXPECT_NEAR(a->worldRect().x, 40, 0.01);
  // Left padding, the first child and the gap: 40 + 100 + 10.
  EXPECT_NEAR(b->worldRect().x, 150, 0.01);
  EXPECT_NEAR(b->worldRect().width, 200, 0.01);
  // Three columns fit in 330: the fourth cell starts the second row.
  float gridTop = grid->worldRect().yMax();
  // Columns start every 110 units, the cell plus its spacing. Three need 3 * 100 + 2 * 10 = 320,
  // while a fourth would need 430.
  EXPECT_NEAR(cells[2]->worldRect().x, 220, 0.01);
  EXPECT_NEAR(cells[3]->worldRect().x, 0, 0.01);
  // Rows use the vertical spacing of 20, so the second starts 100 + 20 below the top.
  EXPECT_NEAR(gridTop - cells[3]->worldRect().yMax(), 120, 0.01);
  // The cell size replaces the 1 x 1 the child was made with.
  EXPECT_NEAR(cells[4]->worldRect().width, 100, 0.01);
}

TEST(UiLayout, ContentSizeFitterTakesThePreferredSizeAtOnce) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* content = uitest::MakeRect("content", canvas->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 10});
  auto* group = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->SetPadding({0, 0, 10, 10});
  group->SetSpacing(4);
  // The fitter takes its height from the group on the same object, which adds up padding, rows and
  // gaps.
  auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 10; ++i) uitest::MakeRect("row", content->gameObject(), {}, {}, {}, {100, 50});
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  // The padding, ten rows and nine gaps come to 556 in place of the initial height of 10, without
  // waiting for a frame.
  EXPECT_NEAR(content->height(), 10 + 10 * 50 + 9 * 4 + 10, 0.01);
  // A label's preferred width is there for the game to read after a layout pass.
  auto* label = uitest::MakeRect("label", canvas->gameObject(), {}, {}, {}, {10, 10});
  auto* text = label->gameObject()->AddComponent<engine::Text>();
  text->SetFontSize(40);
  text->SetText("abcd");
  auto* labelFit = label->gameObject()->AddComponent<engine::ContentSizeFitter>();
  labelFit->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  host.Step();
  EXPECT_GT(text->preferredWidth(), 0);
  // Compared with the text's own figure and not a fixed number, so the test does not depend on
  // font metrics.
  EXPECT_NEAR(label->width(), text->preferredWidth(), 0.01);
}

}  // namespace

namespace {

TEST(UiLayout, SafeAreaFitterFollowsTheScreensSafeArea) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* safe = uitest::MakeRect("safe", canvas->gameObject(), {}, {}, {}, {10, 10});
  safe->gameObject()->AddComponent<engine::SafeAreaFitter>();
  // Set after the fitter was added, so the step has to pick up the change. The area starts 100
  // above the bottom and is 1700 high, so it ends at 1800 and leaves 120 free at the top.
  host.engine().screen().safeArea = {0, 100, 1080, 1700};
  host.Step();
  engine::Rect r = safe->worldRect();
  EXPECT_NEAR(r.y, 100, 0.01);
  EXPECT_NEAR(r.yMax(), 1800, 0.01);
  EXPECT_NEAR(r.width, 1080, 0.01);
}

}  // namespace
