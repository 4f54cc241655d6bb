/*
 * Builds small UI trees on a headless host, steps a frame and checks what the renderer was asked
 * to draw. The order is the same wherever a frame is read: host first, then a canvas, then its
 * elements, then a Step, and only then the draw list through Frame(). Items point into vertex and
 * index arrays shared by the whole frame, so a quad's colours are reached through its first index.
 * The geometry test skips the frame and measures shapes written straight into a buffer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::DrawItem;
using engine::GeometryBuffer;
using engine::Rect;
using engine::SpriteGeometry;

namespace {

const engine::DrawList& Frame() {
  return engine::Renderer::Instance().lastFrame();
}

// Sums half the absolute cross product of each triangle's edges, so winding does not matter, but
// overlapping triangles would count twice. For (0,0), (200,0), (0,100) that is |200 * 100 - 0| *
// 0.5 = 10000.
float Area(const GeometryBuffer& g) {
  float a = 0;
  // Adding to i, instead of subtracting from the unsigned size, keeps an empty index list from
  // wrapping round to a huge bound.
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    auto p = g.vertices[g.indices[i]].position, q = g.vertices[g.indices[i + 1]].position,
         r = g.vertices[g.indices[i + 2]].position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST(UiGraphics, AutoSizedTextShrinksToFitItsBox) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* rt = uitest::MakeRect("label", canvas->gameObject(), {0, 0}, {0, 0}, {540, 960}, {400, 100});
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(10);
  text->SetResizeTextMaxSize(80);
  text->SetText("Hi");
  int shortSize = text->renderedFontSize();
  // Two letters fit the box even at the largest size, so the maximum is what limits the result.
  EXPECT_EQ(shortSize, 80);
  text->SetText("A much longer line of text that cannot fit at the largest size");
  int longSize = text->renderedFontSize();
  EXPECT_LT(longSize, shortSize);
  EXPECT_GE(longSize, 10);
  // The size chosen fits and one point more does not.
  auto measure = [&](int size) {
    // Wraps at 400, the width of the box, so the y of the result is the wrapped height to hold
    // against the box's 100.
    return engine::Renderer::MeasureText(text->text(), text->StyleAt(static_cast<float>(size)), 400).size;
  };
  EXPECT_LE(measure(longSize).y, 100);
  EXPECT_GT(measure(longSize + 1).y, 100);
  host.Step();
  // An assert, because the next line takes a reference to the first item.
  ASSERT_EQ(Frame().items.size(), 1u);
  const DrawItem& item = Frame().items[0];
  EXPECT_EQ(item.kind, DrawItem::Kind::Text);
  EXPECT_FLOAT_EQ(item.style.size, static_cast<float>(longSize));
  // Clipped to its own box.
  EXPECT_TRUE(item.clip);
  // The box is centred on (540, 960), so its corner is at 540 - 400 / 2 = 340 and 960 - 100 / 2 =
  // 910.
  EXPECT_EQ(item.clipRect, (Rect{340, 910, 400, 100}));
}

TEST(UiGraphics, TextNeverDrawsOutsideTheWindow) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  // The rect is centred on the window's top-right corner, so it spans x 780 to 1380 and y 1770 to
  // 2070, mostly outside the 1080 x 1920 window.
  auto* rt = uitest::MakeRect("label", canvas->gameObject(), {1, 1}, {1, 1}, {0, 0}, {600, 300});
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->SetText("overflowing");
  text->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
  host.Step();
  const DrawItem& item = Frame().items.at(0);
  // Vertical overflow lifts the clip to the text's own box, and the window itself becomes the
  // limit.
  EXPECT_EQ(item.clipRect, (Rect{0, 0, 1080, 1920}));
}

TEST(UiGraphics, CanvasGroupAlphaMultipliesIntoDrawItems) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* outer = uitest::MakeStretched("outer", canvas->gameObject());
  outer->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  auto* inner =
      uitest::MakeImage("inner", outer->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color(1, 0, 0, 0.8f));
  inner->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  auto* labelRt = uitest::MakeStretched("label", inner->gameObject());
  labelRt->gameObject()->AddComponent<engine::Text>()->SetText("x");
  host.Step();
  const auto& frame = Frame();
  ASSERT_EQ(frame.items.size(), 2u);
  const DrawItem& quad = frame.items[0];
  for (int i = 0; i < quad.indexCount; ++i) {
    // An image has its alpha baked into each vertex: its own 0.8 times the groups' 0.25 gives 0.2.
    EXPECT_NEAR(frame.vertices[frame.indices[quad.firstIndex + i]].color.a, 0.8f * 0.25f, 1e-5);
  }
  // Text carries the groups' product in the item's alpha field instead of in vertices.
  EXPECT_NEAR(frame.items[1].alpha, 0.25f, 1e-5);
  // A group at zero hides the subtree.
  outer->gameObject()->GetComponent<engine::CanvasGroup>()->SetAlpha(0);
  host.Step();
  EXPECT_TRUE(Frame().items.empty());
}

TEST(UiGraphics, OverlayCanvasesDrawAboveCamerasInSortOrder) {
  platform::HeadlessHost host;
  // The canvas with the higher order is made first, so creation order alone would give the wrong
  // sequence.
  auto* top = uitest::MakeCanvas(0, 10, "top");
  auto* bottom = uitest::MakeCanvas(0, -5, "bottom");
  uitest::MakeImage("a", top->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color(1, 0, 0));
  uitest::MakeImage("b", bottom->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color(0, 1, 0));
  host.Step();
  const auto& frame = Frame();
  ASSERT_EQ(frame.items.size(), 2u);
  // Green belongs to the canvas with order -5, which therefore comes first in the list.
  EXPECT_EQ(frame.vertices[frame.indices[frame.items[0].firstIndex]].color.g, 1.0f);
  // The sort order is added to the overlay base, so items can be ordered by pass alone.
  EXPECT_EQ(frame.items[1].pass, DrawItem::kOverlayPass + 10);
}

TEST(UiGraphics, ImagesBuildSlicedFilledAndAspectGeometry) {
  platform::HeadlessHost host;
  GeometryBuffer g;
  // Nine-slice: the corners keep their 10-pixel border whatever the rect size.
  SpriteGeometry::AddSliced(g, {0, 0, 200, 100}, {}, {40, 40}, {10, 10, 10, 10}, 1.0f, engine::Color::White());
  // Four columns by four rows of shared vertices, with x at 0, 10, 190 and 200.
  ASSERT_EQ(g.vertices.size(), 16u);
  EXPECT_FLOAT_EQ(g.vertices[1].position.x, 10);
  EXPECT_FLOAT_EQ(g.vertices[2].position.x, 190);
  // The texture coordinate follows the border's share of the 40-pixel sprite, 10 / 40, and not its
  // share of the rect.
  EXPECT_FLOAT_EQ(g.vertices[1].uv.x, 0.25f);
  // Nine cells of two triangles each, the centre cell included.
  EXPECT_EQ(g.indices.size(), 9u * 6u);
  EXPECT_NEAR(Area(g), 200 * 100, 0.01);
  struct Case {
    SpriteGeometry::FillMethod method;
    SpriteGeometry::FillOrigin origin;
    float amount;
    float area;
  };
  // The full rect covers 200 * 100 = 20000. Radial cases use quarter and half turns because, from
  // the middle of an edge, these cut a rectangle into exactly those shares. An amount of zero has
  // to leave no area at all.
  const Case cases[] = {
      {SpriteGeometry::FillMethod::Horizontal, SpriteGeometry::FillOrigin::Left, 0.3f, 0.3f * 20000},
      {SpriteGeometry::FillMethod::Vertical, SpriteGeometry::FillOrigin::Top, 0.5f, 0.5f * 20000},
      {SpriteGeometry::FillMethod::Radial360, SpriteGeometry::FillOrigin::Top, 0.25f, 0.25f * 20000},
      {SpriteGeometry::FillMethod::Radial360, SpriteGeometry::FillOrigin::Bottom, 0.5f, 0.5f * 20000},
      {SpriteGeometry::FillMethod::Radial360, SpriteGeometry::FillOrigin::Right, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // Area adds up the whole buffer, so each case starts from an empty one.
    g.Clear();
    SpriteGeometry::AddFilled(g, {0, 0, 200, 100}, {}, engine::Color::White(), c.method, c.origin, c.amount, true);
    EXPECT_NEAR(Area(g), c.area, 1.0) << static_cast<int>(c.method) << " " << c.amount;
  }
  // Clockwise from the top, a quarter covers the upper-right quadrant.
  g.Clear();
  SpriteGeometry::AddFilled(g, {0, 0, 200, 100}, {}, engine::Color::White(), SpriteGeometry::FillMethod::Radial360,
                            SpriteGeometry::FillOrigin::Top, 0.25f, true);
  for (auto& v : g.vertices) EXPECT_GE(v.position.x, 100 - 1e-3);
  // The square grows by the smaller of 200 / 50 and 100 / 50, giving 100 x 100, and the 100 left
  // over in width is split evenly on both sides.
  EXPECT_EQ(SpriteGeometry::PreserveAspect({0, 0, 200, 100}, {50, 50}), (Rect{50, 0, 100, 100}));
}

TEST(UiGraphics, ImageCarriesItsSpriteRegionAndMaterial) {
  platform::HeadlessHost host;
  auto* canvas = uitest::MakeCanvas();
  auto* image = uitest::MakeImage("img", canvas->gameObject(), {0, 0}, {0, 0}, {100, 100}, {50, 50});
  engine::SpriteRegion region;
  region.texture = "UI/atlas.png";
  region.pixelRect = {10, 20, 64, 32};
  image->SetSprite(region);
  // The native size comes from the region's pixelRect, so the sprite has to be set first; 64 x 32
  // then replaces the 50 x 50 given above.
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->rect().size(), (engine::Vector2{64, 32}));
  image->material().SetColor("_OutlineColor", engine::Color(0, 0, 1));
  image->material().SetColor("_Color", engine::Color(1, 1, 1, 0.5f));
  image->SetType(engine::Image::Type::Filled);
  image->SetFillMethod(engine::Image::FillMethod::Horizontal);
  // Amounts above one are clamped when set, so the getter already reports 1.
  image->SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  host.Step();
  const auto& frame = Frame();
  ASSERT_EQ(frame.items.size(), 1u);
  EXPECT_EQ(frame.items[0].texture, "UI/atlas.png");
  // The material's _Color reaches the vertices: its alpha of 0.5 shows up in the drawn colour.
  EXPECT_FLOAT_EQ(frame.vertices[frame.indices[frame.items[0].firstIndex]].color.a, 0.5f);
  // A second property on the same material is still there after _Color was set and the frame
  // drawn.
  EXPECT_EQ(image->material().GetColor("_OutlineColor"), engine::Color(0, 0, 1));
}

}  // namespace
