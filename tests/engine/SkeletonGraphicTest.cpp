/*
 * Checks how animated pictures get to the renderer, for skeletons on a canvas and for frame
 * animations shown by an image or a sprite. A helper places the cat fixture on a canvas; tests
 * then read its local quads, its skeleton or the draw items of the last rendered frame. Draw items
 * exist only after a step, while the quads can be read without one. Frame animators are linked to
 * their picture by a binder, which follows the animator only while enabled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/FrameAnimator.h"
#include "engine/anim/FrameAnimatorBinder.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/io/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/headless/HeadlessHost.h"
#include "support/UiTestKit.h"

using engine::Color;
using engine::SkeletonGraphic;
using engine::Vector2;

namespace {

// Parsed once and shared by the cats in these tests; the unnamed namespace keeps it apart from
// functions of the same name elsewhere.
engine::SkeletonDataPtr Cat() {
  static engine::SkeletonDataPtr data = [] {
    auto text = engine::Files::ReadText(std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/anim/cat.json");
    return engine::SkeletonData::ParseQuiet(text.value_or(""), "cat.json").data;
  }();
  return data;
}

// A white cat in a 200x300 rect at the centre of a 1080x1920 canvas.
struct CatOnCanvas {
  // Needs a running host. The scale mode, skin and animation are set first and the data goes in
  // last, so the settings are in place when the skeleton arrives.
  explicit CatOnCanvas(SkeletonGraphic::ScaleMode mode = SkeletonGraphic::ScaleMode::Fit, float scale = 1.0f,
                       const char* animation = "idle") {
    canvas = uitest::MakeCanvas();
    auto* rect = uitest::MakeRect("cat", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 300});
    graphic = rect->gameObject()->AddComponent<SkeletonGraphic>();
    graphic->scaleMode = mode;
    graphic->scale = scale;
    graphic->initialSkinName = "White_Cat";
    graphic->animationName = animation;
    graphic->SetSkeletonData(Cat());
  }
  engine::Rect Extent() {
    const auto& quads = graphic->LocalQuads();
    // Starts inside out, so the first corner sets all four limits. With no quads the result would
    // be a rect of negative size, so call it only when something is drawn.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& q : quads) {
      for (Vector2 c : q.corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
      }
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // Gives the first match in the last rendered frame, or null. The pointer reaches into the
  // renderer's data, so use it before stepping again.
  const engine::DrawItem* Item(const std::string& texture) const {
    for (const auto& item : engine::Renderer::Instance().lastFrame().items) {
      if (item.texture == texture) return &item;
    }
    return nullptr;
  }
  engine::Canvas* canvas;
  // Both pointers are borrowed: the engine's objects own the components, and this struct must not
  // be used after its host is gone.
  SkeletonGraphic* graphic;
};

TEST(SkeletonGraphic, FitsTheSetupPoseInItsRectAndDrawsBackToFront) {
  platform::HeadlessHost host;
  CatOnCanvas cat(SkeletonGraphic::ScaleMode::Fit, 1.0f, "");
  ASSERT_TRUE(cat.graphic->valid());
  host.Step();
  engine::Rect e = cat.Extent();
  // In proportion, filling the rect along one side, centred on the pivot.
  EXPECT_GE(e.x, -100.01f);
  EXPECT_LE(e.xMax(), 100.01f);
  EXPECT_GE(e.y, -150.01f);
  EXPECT_LE(e.yMax(), 150.01f);
  // The 200x300 rect spans 100 and 150 either side of the pivot. Staying inside is not enough: one
  // side has to be filled, or the fit would be too small.
  EXPECT_TRUE(std::abs(e.width - 200) < 0.01f || std::abs(e.height - 300) < 0.01f) << e.width << "x" << e.height;
  const engine::Rect b = cat.graphic->skeletonBounds();
  // Equal proportions show that one factor scales both axes.
  EXPECT_NEAR(e.width / e.height, b.width / b.height, 1e-3f);
  std::vector<std::string> textures;
  for (const auto& item : engine::Renderer::Instance().lastFrame().items) textures.push_back(item.texture);
  EXPECT_EQ(textures, (std::vector<std::string>{"cats/white_tail.png", "cats/white_body.png", "cats/white_head.png",
                                                "cats/eyes_open.png"}));
  // Drawn where the rect lies on screen: around the screen's centre.
  const auto& frame = engine::Renderer::Instance().lastFrame();
  // Going through the indices checks just the vertices that are drawn. The canvas is 1080x1920, so
  // its centre lies at 540, 960.
  for (int i = 0; i < static_cast<int>(frame.indices.size()); ++i) {
    Vector2 p = frame.vertices[frame.indices[i]].position;
    EXPECT_NEAR(p.x, 540, 100.01f);
    EXPECT_NEAR(p.y, 960, 150.01f);
  }
}

TEST(SkeletonGraphic, FixedScalePutsTheOriginAtThePivot) {
  platform::HeadlessHost host;
  CatOnCanvas cat(SkeletonGraphic::ScaleMode::Fixed, 2.0f);
  // A bare skeleton with the same skin in its setup pose gives the unscaled corners to compare
  // with.
  engine::Skeleton plain(Cat());
  plain.SetSkin("White_Cat");
  plain.UpdateWorldTransform();
  std::vector<engine::AttachmentQuad> expected;
  plain.BuildQuads(expected);
  const auto& quads = cat.graphic->LocalQuads();
  // Has to stop the test on a mismatch, since quad 1 is read below. It is the body, drawn second
  // after the tail.
  ASSERT_EQ(quads.size(), expected.size());
  // The body does not move in idle; its corners are the setup pose doubled.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(quads[1].corners[i].x, expected[1].corners[i].x * 2, 1e-3f);
    EXPECT_NEAR(quads[1].corners[i].y, expected[1].corners[i].y * 2, 1e-3f);
  }
}

TEST(SkeletonGraphic, PlaysItsStateInTheFrameLoopUntilDisabled) {
  platform::HeadlessHost host;
  CatOnCanvas cat;
  host.Step(15);  // 0.25 s: half way up the head's swing
  EXPECT_NEAR(cat.graphic->skeleton()->FindBone("head")->rotation, 100.0f, 1e-3f);
  EXPECT_FLOAT_EQ(cat.graphic->AnimationDuration("eat"), 0.5f);
  auto entry = cat.graphic->SetAnimation(0, "eat", false);
  ASSERT_TRUE(entry);
  int completes = 0;
  entry->onComplete += [&](engine::TrackEntry&) { ++completes; };
  // Eat lasts 0.5 s, which is 30 frames; one more keeps rounding from hiding the completion, and
  // the count also shows it is raised once.
  host.Step(31);
  EXPECT_EQ(completes, 1);
  cat.graphic->SetEnabled(false);
  float rotation = cat.graphic->skeleton()->FindBone("body")->rotation;
  // The entry's time and the bone are noted after disabling; ten more frames must change neither,
  // and the cat must be gone from the drawn frame.
  float time = entry->trackTime();
  host.Step(10);
  EXPECT_FLOAT_EQ(entry->trackTime(), time);
  EXPECT_FLOAT_EQ(cat.graphic->skeleton()->FindBone("body")->rotation, rotation);
  EXPECT_EQ(cat.Item("cats/white_body.png"), nullptr);
}

TEST(SkeletonGraphic, TintedByItsColourAndTheGroupsAlpha) {
  platform::HeadlessHost host;
  CatOnCanvas cat;
  cat.graphic->SetColor(Color(1, 0.5f, 0.25f, 0.8f));
  cat.canvas->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  host.Step();
  const engine::DrawItem* body = cat.Item("cats/white_body.png");
  ASSERT_NE(body, nullptr);
  const auto& frame = engine::Renderer::Instance().lastFrame();
  Color c = frame.vertices[frame.indices[body->firstIndex]].color;
  EXPECT_NEAR(c.r, 1, 1e-4f);
  EXPECT_NEAR(c.g, 0.5f, 1e-4f);
  EXPECT_NEAR(c.b, 0.25f, 1e-4f);
  // The graphic's alpha times the group's, 0.8 x 0.5 = 0.4; the group leaves red, green and blue
  // alone.
  EXPECT_NEAR(c.a, 0.4f, 1e-4f);
}

TEST(SkeletonGraphic, NoDataDrawsNothing) {
  platform::HeadlessHost host;
  CatOnCanvas cat;
  cat.graphic->SetSkeletonData(nullptr);
  host.Step(3);
  EXPECT_FALSE(cat.graphic->valid());
  // Without data this gives null, as for an unknown animation, so callers have to check the entry.
  EXPECT_EQ(cat.graphic->SetAnimation(0, "idle", true), nullptr);
  EXPECT_TRUE(engine::Renderer::Instance().lastFrame().items.empty());
}

// Two sprites at 4 per second: each shows for 0.25 s and the pair repeats after 0.5 s. Each call
// makes a new controller.
std::shared_ptr<engine::FrameAnimatorController> Blink() {
  auto c = std::make_shared<engine::FrameAnimatorController>();
  c->states.push_back({"Idle", {"Sprites/Open", "Sprites/Shut"}, 4.0f, true, {}});
  return c;
}

TEST(FrameAnimatorBinder, ShowsEachFrameOnAnImageOrASprite) {
  // Frames of 0.05 s, so five steps are exactly one sprite's time.
  platform::HeadlessHost host(platform::HeadlessHost::Options{0.05f, 1080, 1920});
  auto* canvas = uitest::MakeCanvas();
  auto* image = uitest::MakeImage("face", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  image->gameObject()->AddComponent<engine::FrameAnimator>()->SetController(Blink());
  auto* onImage = image->gameObject()->AddComponent<engine::FrameAnimatorBinder>();
  auto* world = engine::GameObject::Create("paw");
  auto* renderer = world->AddComponent<engine::SpriteRenderer>();
  world->AddComponent<engine::FrameAnimator>()->SetController(Blink());
  world->AddComponent<engine::FrameAnimatorBinder>()->pixelsPerUnit = 50;
  // No frame has been stepped: adding the binder shows the first sprite at once.
  EXPECT_EQ(image->sprite().texture, "Sprites/Open");
  ASSERT_TRUE(renderer->sprite);
  EXPECT_EQ(renderer->sprite->texture, "Sprites/Open");
  host.Step(5);  // 0.25 s at 4 fps: the second frame
  EXPECT_EQ(image->sprite().texture, "Sprites/Shut");
  EXPECT_EQ(renderer->sprite->texture, "Sprites/Shut");
  EXPECT_FLOAT_EQ(renderer->sprite->pixelsPerUnit, 50);
  // A disabled binder leaves the picture alone.
  onImage->SetEnabled(false);
  // At 0.5 s both animators are back at the first sprite. The sprite renderer follows, while the
  // image keeps the second one because its binder is off.
  host.Step(5);
  EXPECT_EQ(image->sprite().texture, "Sprites/Shut");
  EXPECT_EQ(renderer->sprite->texture, "Sprites/Open");
  onImage->SetEnabled(true);
  // Enabling shows the animator's current sprite straight away, without waiting for a frame.
  EXPECT_EQ(image->sprite().texture, "Sprites/Open");
}

}  // namespace
