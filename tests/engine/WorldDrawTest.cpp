/*
 * Builds small scenes of cameras, sprites, masks, lines and particles, steps the headless host,
 * and checks the draw list of the last frame instead of any pixels. The list holds items in
 * drawing order, and each item points through indices to vertices in screen pixels with y up. Most
 * of the numbers come from one scale: the screen is 1080x1920 and the camera shows 10 units of
 * height, so a unit is 192 pixels and the world origin lies at 540, 960. The particle tests read
 * the systems directly and need no camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/headless/HeadlessHost.h"

using engine::Camera;
using engine::Color;
using engine::DrawItem;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

namespace {

// A 100x100 sprite (pixels) at 100 pixels per unit: one world unit square.
engine::SpritePtr UnitSprite(const std::string& texture) {
  return engine::Sprite::Create(texture, {0, 0, 100, 100});
}

// The size is half the visible height in world units, so the default of 5 shows 10 units. The
// camera sits at z -10, which makes a larger z farther away.
Camera* MakeCamera(float size = 5.0f, int depth = 0, Vector3 at = {0, 0, -10}) {
  auto* go = GameObject::Create("Camera");
  go->SetTag("MainCamera");
  go->transform().SetPosition(at);
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = size;
  cam->depth = depth;
  // The tests count draw items and take them by position, so the list should hold only what they
  // put in the scene.
  cam->clearFlags = Camera::ClearFlags::Nothing;
  return cam;
}

// The texture name also names the object and is how a sprite is found again in the draw list, so
// each sprite in a test gets its own.
SpriteRenderer* MakeSprite(const std::string& texture, const std::string& layer, int order, Vector3 at = {}) {
  auto* go = GameObject::Create(texture);
  go->transform().SetPosition(at);
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = UnitSprite(texture);
  sr->SetSortingLayerName(layer);
  sr->sortingOrder = order;
  return sr;
}

// Keeps the drawing order, which is what the sorting tests compare, and leaves out items without a
// texture.
std::vector<std::string> DrawnTextures(const engine::DrawList& list) {
  std::vector<std::string> out;
  for (const DrawItem& item : list.items) {
    if (!item.texture.empty()) out.push_back(item.texture);
  }
  return out;
}

// Screen corners of the first item drawn with a texture.
std::vector<Vector2> CornersOf(const engine::DrawList& list, const std::string& texture) {
  for (const DrawItem& item : list.items) {
    if (item.texture != texture) continue;
    std::vector<Vector2> out;
    // A sprite is two triangles with six indices. Places 3 and 4 repeat corners the triangles
    // share, so 0, 1, 2 and 5 give the four different ones, with the first and third opposite each
    // other.
    for (int k : {0, 1, 2, 5})
      out.push_back(list.vertices[static_cast<size_t>(list.indices[item.firstIndex + k])].position);
    return out;
  }
  return {};
}

}  // namespace

TEST(WorldDraw, SortsByLayerThenOrderThenDistance) {
  platform::HeadlessHost host;
  // The order of registration is the order of drawing: Default comes first without being
  // registered, then Background, then Eatable.
  engine::SortingLayers::Register("Background");
  engine::SortingLayers::Register("Eatable");
  MakeCamera();
  // Created out of order on purpose.
  MakeSprite("eatable-998", "Eatable", 998);
  MakeSprite("eatable-999", "Eatable", 999);
  // Same layer and order as the next one, so only distance decides: 13 units from the camera
  // against 11, and the farther one is drawn first.
  MakeSprite("default-far", "Default", 5, {0, 0, 3});
  MakeSprite("default-near", "Default", 5, {0, 0, 1});
  MakeSprite("background", "Background", 1000);
  MakeSprite("default-low", "Default", -3);
  host.Step();
  // The layer outweighs the order within it: background has order 1000 and still comes before
  // eatable-998.
  std::vector<std::string> expected = {"default-low", "default-far", "default-near",
                                       "background",  "eatable-998", "eatable-999"};
  EXPECT_EQ(DrawnTextures(engine::Renderer::Instance().lastFrame()), expected);
}

TEST(WorldDraw, CamerasDrawInDepthOrderAndHonourCullingMask) {
  platform::HeadlessHost host;
  // The camera to be drawn last is created first, so drawing in order of creation would fail.
  Camera* top = MakeCamera(5, 2);
  Camera* bottom = MakeCamera(5, -1);
  auto* a = MakeSprite("on-layer-0", "Default", 0);
  auto* b = MakeSprite("on-layer-8", "Default", 0);
  b->gameObject()->SetLayer(8);
  // Only bit 8 is set, so this camera sees objects on layer 8 alone. The other camera keeps its
  // default mask and sees both sprites.
  top->cullingMask = 1u << 8;
  (void)a;
  (void)bottom;
  host.Step();
  const auto& list = engine::Renderer::Instance().lastFrame();
  std::vector<std::pair<int, std::string>> drawn;
  for (const DrawItem& item : list.items) drawn.emplace_back(item.pass, item.texture);
  // The pass of an item is the depth of its camera. The sprite on layer 8 appears twice, once for
  // each camera that sees it.
  std::vector<std::pair<int, std::string>> expected = {{-1, "on-layer-0"}, {-1, "on-layer-8"}, {2, "on-layer-8"}};
  EXPECT_EQ(drawn, expected);
}

TEST(WorldDraw, DisabledRenderersAndObjectsDrawNothing) {
  platform::HeadlessHost host;
  MakeCamera();
  auto* off = MakeSprite("off", "Default", 0);
  auto* hidden = MakeSprite("hidden", "Default", 0);
  MakeSprite("shown", "Default", 0);
  // Two separate switches: one turns off the renderer alone, the next the whole object.
  off->SetEnabled(false);
  hidden->gameObject()->SetActive(false);
  host.Step();
  EXPECT_EQ(DrawnTextures(engine::Renderer::Instance().lastFrame()), std::vector<std::string>{"shown"});
}

TEST(WorldDraw, UnknownSortingLayerDrawsAsDefaultAndLogsOnce) {
  platform::HeadlessHost host;
  MakeCamera();
  MakeSprite("a", "NoSuchLayerHere", 0);
  MakeSprite("b", "NoSuchLayerHere", 0);
  host.Step(3);
  // Two sprites over three frames meet the unknown name again and again, yet it may be logged only
  // once, or the log would fill up with each frame.
  EXPECT_EQ(host.log().Count("Unknown sorting layer \"NoSuchLayerHere\""), 1);
  EXPECT_EQ(DrawnTextures(engine::Renderer::Instance().lastFrame()).size(), 2u);
}

TEST(Cameras, WorldAndScreenPointsRoundTrip) {
  platform::HeadlessHost host;  // 1080x1920
  Camera* cam = MakeCamera(5.0f, 0, {2, 1, -10});
  // 10 world units over 1920 pixels.
  EXPECT_FLOAT_EQ(cam->UnitsPerPixel(), 10.0f / 1920.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
  // The camera stands at 2, 1, so that world point falls on the middle of the screen.
  Vector3 centre = cam->WorldToScreenPoint({2, 1, 0});
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 960, 1e-3);
  // Five units above the camera is the top edge, pixel 1920, because screen y grows upwards.
  Vector3 top = cam->WorldToScreenPoint({2, 6, 0});
  EXPECT_NEAR(top.y, 1920, 1e-3);
  struct Case {
    Vector3 screen;
  };
  // Two opposite corners of the screen and one point off the whole-number grid.
  for (Case c : {Case{{0, 0, 0}}, Case{{1080, 1920, 0}}, Case{{123.5f, 1700, 0}}}) {
    Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(c.screen));
    EXPECT_NEAR(back.x, c.screen.x, 1e-2);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2);
  }
  host.SetScreenSize(1200, 1600);
  // The visible height stays 10 units, so a pixel is now 10/1600 of a unit. The right edge is 600
  // pixels from the centre, 3.75 units, which gives x = 5.75.
  EXPECT_NEAR(cam->ScreenToWorldPoint({1200, 800, 0}).x, 2 + 600 * 10.0f / 1600.0f, 1e-4);
  engine::Rect view = cam->WorldRect();
  EXPECT_NEAR(view.height, 10.0f, 1e-4);
  // The width follows the shape of the screen: 10 * 1200 / 1600 = 7.5.
  EXPECT_NEAR(view.width, 7.5f, 1e-4);
}

TEST(SpriteRenderers, FollowTransformRotationScaleAndFlip) {
  platform::HeadlessHost host;
  MakeCamera();
  auto* sr = MakeSprite("tex", "Default", 0, {1, 0, 0});
  sr->transform().SetLocalScale({2, 1, 1});
  sr->transform().SetLocalRotation(90);
  host.Step();
  // 192 pixels per unit; the 2x1 unit sprite turned upright is 192 wide and 384 tall at x = 1.
  auto c = CornersOf(engine::Renderer::Instance().lastFrame(), "tex");
  ASSERT_EQ(c.size(), 4u);
  // Scale comes before rotation and position: the corner -0.5, -0.5 becomes -1, -0.5 by scale,
  // 0.5, -1 by the quarter turn, and 1.5, -1 after the move, which is pixel 828, 768.
  EXPECT_NEAR(c[0].x, 540 + 192 + 96, 0.01);  // bottom-left of the sprite: now its lower right
  EXPECT_NEAR(c[0].y, 960 - 192, 0.01);
  EXPECT_NEAR(c[2].x, 540 + 192 - 96, 0.01);
  EXPECT_NEAR(c[2].y, 960 + 192, 0.01);
  engine::Rect b = sr->bounds();
  // The bounds are in world units and follow the turned shape, so width and height have changed
  // places.
  EXPECT_NEAR(b.width, 1.0f, 1e-4);
  EXPECT_NEAR(b.height, 2.0f, 1e-4);

  // Back to no turn and no scale, so that the next frame shows the flip alone.
  sr->transform().SetLocalRotation(0);
  sr->transform().SetLocalScale({1, 1, 1});
  sr->flipX = true;
  host.Step();
  const auto& list = engine::Renderer::Instance().lastFrame();
  c = CornersOf(list, "tex");
  // The texture's left edge (u = 0) now lies on the right.
  const DrawItem& item = list.items.front();
  const auto& v0 = list.vertices[static_cast<size_t>(list.indices[item.firstIndex])];
  // The flip moves the corners and leaves their texture coordinates as they were, so the first
  // vertex still has u = 0.
  EXPECT_FLOAT_EQ(v0.uv.x, 0.0f);
  EXPECT_NEAR(v0.position.x, 540 + 192 + 96, 0.01);
}

TEST(SpriteMasks, InsideClipsToTheMaskAndOutsideHidesWhatItCovers) {
  platform::HeadlessHost host;
  MakeCamera();
  auto* maskGo = GameObject::Create("mask");
  auto* mask = maskGo->AddComponent<engine::SpriteMask>();
  // Covers -1 to 1 on both axes. The inside sprite spans x 0 to 1, faraway lies wholly off the
  // mask, and covered lies wholly under it.
  mask->size = {2, 2};
  auto* inside = MakeSprite("inside", "Default", 0, {0.5f, 0, 0});
  inside->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
  auto* faraway = MakeSprite("faraway", "Default", 0, {3, 3, 0});
  faraway->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
  auto* covered = MakeSprite("covered", "Default", 0, {0, 0, 0});
  covered->maskInteraction = engine::SpriteMaskInteraction::VisibleOutsideMask;
  // Stands in the same place as faraway but ignores masks, so the mask setting and not the
  // position explains why only one of them is drawn.
  MakeSprite("plain", "Default", 0, {3, 3, 0});
  host.Step();
  const auto& list = engine::Renderer::Instance().lastFrame();
  // A sprite with nothing left to show gets no item at all, not an item with an empty clip.
  EXPECT_EQ(DrawnTextures(list), (std::vector<std::string>{"inside", "plain"}));
  const DrawItem& clipped = list.items.front();
  ASSERT_TRUE(clipped.clip);
  // The clip rectangle is the whole mask, x 348 to 732, and not its overlap with the sprite, which
  // would begin at 540.
  EXPECT_NEAR(clipped.clipRect.x, 540 - 192, 0.01);
  EXPECT_NEAR(clipped.clipRect.width, 384, 0.01);
}

// A mask spanning a tall picture's width from below (the long-note tail mask under the cats)
// cuts the picture at the mask's top edge; one that covers a corner only cuts nothing.
TEST(SpriteMasks, OutsideCutsAwayWhatAMaskCoversFromOneSide) {
  platform::HeadlessHost host;
  MakeCamera();
  auto* maskGo = GameObject::Create("mask");
  maskGo->transform().SetPosition({0, -2, 0});
  auto* mask = maskGo->AddComponent<engine::SpriteMask>();
  mask->size = {4, 4};  // x -2..2, y -4..0
  auto* body = MakeSprite("body", "Default", 0, {0, 0, 0});
  body->transform().SetLocalScale({1, 3, 1});  // y -1.5..1.5
  body->maskInteraction = engine::SpriteMaskInteraction::VisibleOutsideMask;
  auto* corner = MakeSprite("corner", "Default", 0, {2, 0, 0});  // x 1.5..2.5: sticks out sideways
  corner->transform().SetLocalScale({1, 3, 1});
  corner->maskInteraction = engine::SpriteMaskInteraction::VisibleOutsideMask;
  host.Step();
  const auto& list = engine::Renderer::Instance().lastFrame();
  ASSERT_EQ(DrawnTextures(list), (std::vector<std::string>{"body", "corner"}));
  // 192 pixels a unit on the 1080x1920 screen, y up: world y 0..1.5 is pixel rows 960..1248.
  const DrawItem& cutBody = list.items[0];
  ASSERT_TRUE(cutBody.clip);
  EXPECT_NEAR(cutBody.clipRect.y, 960, 0.5);
  EXPECT_NEAR(cutBody.clipRect.height, 288, 0.5);
  // What the mask leaves of this sprite is L-shaped, which a single clip rectangle cannot
  // describe, so it is drawn whole.
  EXPECT_FALSE(list.items[1].clip);
}

TEST(LineRenderers, TextureRepeatsAlongTheLineWithScaleAndOffset) {
  platform::HeadlessHost host;
  MakeCamera();
  auto* line = GameObject::Create("line")->AddComponent<engine::LineRenderer>();
  line->texture = "stripe";
  // Two units long, so 384 pixels on the screen.
  line->SetPositions({{0, 0, 0}, {2, 0, 0}});
  line->SetWidth(0.5f);
  line->textureScale = {3, 1};  // three repeats over the line
  line->textureOffset = {0.5f, 0};
  host.Step();
  const auto& list = engine::Renderer::Instance().lastFrame();
  // u runs 0.5..3.5: cut at 1, 2 and 3 into four pieces, each sampling inside 0..1.
  ASSERT_EQ(list.items.size(), 4u);
  // One repeat takes 384 / 3 = 128 pixels, so the pieces are 64, 128, 128 and 64 long. Their sum
  // shows that cutting leaves no gap and no overlap.
  float drawnLength = 0;
  for (const DrawItem& item : list.items) {
    // The first two indices of a piece are its start and its end along the line, so their
    // difference in x is its length.
    const auto& a = list.vertices[static_cast<size_t>(list.indices[item.firstIndex])];
    const auto& b = list.vertices[static_cast<size_t>(list.indices[item.firstIndex + 1])];
    // The small margin allows for rounding where the line is cut.
    EXPECT_GE(std::min(a.uv.x, b.uv.x), -1e-5f);
    EXPECT_LE(std::max(a.uv.x, b.uv.x), 1 + 1e-5f);
    drawnLength += b.position.x - a.position.x;
  }
  EXPECT_NEAR(drawnLength, 2 * 192, 0.01);
  const auto& first = list.vertices[static_cast<size_t>(list.indices[list.items[0].firstIndex])];
  // The offset shifts where the texture begins, so the line starts in the middle of a stripe.
  EXPECT_NEAR(first.uv.x, 0.5f, 1e-5);
}

TEST(Particles, BurstRateLifetimeAndSelfRemoval) {
  platform::HeadlessHost host;
  auto* go = GameObject::Create("fx");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->looping = false;
  ps->duration = 1.0f;
  ps->rateOverTime = 30;
  ps->bursts = {{0.0f, 12}};
  ps->startLifetime = 0.5f;
  ps->stopAction = engine::ParticleSystem::StopAction::Destroy;
  // Becomes false once the object is destroyed. The plain pointers must not be used after that, so
  // the last check goes through this one.
  engine::Ref<GameObject> ref(go);
  host.Step();
  EXPECT_TRUE(ps->isPlaying());
  // The burst at time 0 gives 12, and the rate may already have added to them in the same frame.
  EXPECT_GE(ps->particleCount(), 12);
  host.StepSeconds(0.99);
  // Rate for a second at 30 a second, the burst's all gone after half a second.
  EXPECT_NEAR(ps->particleCount(), 15, 2);
  // The duration is over and emission has stopped, but the system stays alive while its last
  // particles do.
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  // Longer than the half second a particle lives, so the last one is gone and the stop action can
  // run.
  host.StepSeconds(0.6);
  EXPECT_FALSE(ref) << "a finished effect removes itself";
}

TEST(Particles, StopAllUnderAHolderStopsEveryChild) {
  platform::HeadlessHost host;
  auto* holder = GameObject::Create("holder");
  auto* a = GameObject::Create("a", holder)->AddComponent<engine::ParticleSystem>();
  // Sits two levels below the holder, so a search of direct children alone would miss it.
  auto* b = GameObject::Create("b", GameObject::Create("mid", holder))->AddComponent<engine::ParticleSystem>();
  auto* outside = GameObject::Create("outside")->AddComponent<engine::ParticleSystem>();
  a->gravityModifier = 1.0f;
  host.StepSeconds(0.5);
  ASSERT_GT(a->particleCount(), 0);
  // A copy, because the next step changes the particle itself.
  Vector2 startVelocity = a->particles().front().velocity;
  host.Step();
  EXPECT_LT(a->particles().front().velocity.y, startVelocity.y) << "gravity pulls down";
  engine::ParticleSystem::StopAllUnder(holder);
  EXPECT_FALSE(a->isEmitting());
  EXPECT_FALSE(b->isEmitting());
  // Not under the holder, so it must go on; stopping every system in the scene would fail here.
  EXPECT_TRUE(outside->isEmitting());
  EXPECT_TRUE(a->IsAlive()) << "particles in flight finish their life";
  // Clearing also drops the particles in flight, so the system is no longer alive at once, without
  // another step.
  engine::ParticleSystem::StopAllUnder(holder, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(a->IsAlive());
  EXPECT_FALSE(holder->GetComponentInChildren<engine::ParticleSystem>()->IsAlive(true));
}
