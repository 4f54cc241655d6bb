/*
 * Tests the small widgets that switch their look between states: colours, sprites, text materials,
 * stars and the shine effect. Each test adds a component to an image or text on a shared canvas,
 * calls its state methods and reads the graphic back, mostly at once because those switches need
 * no frame. The star pop and the shine are tweens instead, so their tests step the host by seconds
 * and compare scales at chosen moments. The finger test sends pointer events through the host.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/StarWidgets.h"
#include "ui/StateWidgets.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

// A sprite with its own pixel size, so native sizing needs no texture.
engine::SpriteRegion Sprite(const std::string& name, float w, float h) {
  engine::SpriteRegion s;
  s.texture = name;
  s.pixelRect = {0, 0, w, h};
  return s;
}

class StateWidgetsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = uitest::MakeCanvas();
    host->Step();
  }
  // Both anchors sit at the middle of the canvas, so a position is an offset from the centre. The
  // tapping test relies on this to work out its screen points.
  engine::Image* MakeImage(const std::string& name, Vector2 position = {}, Vector2 size = {100, 100}) {
    return uitest::MakeImage(name, canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  }
  engine::Canvas* canvas = nullptr;
};

TEST_F(StateWidgetsTest, ColorStateRemembersTheFirstInactiveColourAcrossTwoSwaps) {
  engine::Image* image = MakeImage("Cell");
  auto* state = image->gameObject()->AddComponent<ColorState>();
  state->graphic = image;
  state->colorActive = kGreen;
  state->colorInActive = kGrey;
  // Before any swap the remembered colour is white, whatever colorInActive holds.
  EXPECT_EQ(state->defaultInActiveColor, Color::White());

  state->SetState(true);
  EXPECT_EQ(image->color(), kGreen);
  state->SetInActiveColorData(kRed);
  // Nothing is recoloured until the next SetState.
  EXPECT_EQ(image->color(), kGreen);
  state->SetInActiveColorData(kBlue);
  state->SetState(false);
  EXPECT_EQ(image->color(), kBlue);
  // The remembered colour is the one set first (red), not the grey from before both swaps.
  state->SetDefaultInactiveColorData();
  EXPECT_EQ(state->colorInActive, kRed);
  // Restoring the remembered colour changes the data and not the picture. Blue stays on the image
  // until SetColor paints the restored red.
  EXPECT_EQ(image->color(), kBlue);
  state->SetColor(false);
  EXPECT_EQ(image->color(), kRed);
  EXPECT_EQ(state->GetColor(true), kGreen);
}

TEST_F(StateWidgetsTest, ColorStateObjectsColoursItsListButNotItsOwnGraphic) {
  engine::Image* own = MakeImage("Own");
  engine::Image* a = MakeImage("A");
  engine::Image* b = MakeImage("B");
  auto* state = own->gameObject()->AddComponent<ColorStateObjects>();
  state->graphic = own;
  state->objects = {a, b};
  state->colorActive = kGreen;
  state->colorInActive = kGrey;
  // The widget's own graphic gets a third colour first, so that a stray recolouring to green or
  // grey would show.
  own->SetColor(kBlue);
  // The call goes through a base pointer to show that the override is reached from there too, as
  // it would be from a list of toggles.
  StateToggle* asToggle = state;
  asToggle->SetState(true);
  EXPECT_EQ(a->color(), kGreen);
  EXPECT_EQ(b->color(), kGreen);
  EXPECT_EQ(own->color(), kBlue);
  state->SetState(false);
  EXPECT_EQ(b->color(), kGrey);
  EXPECT_EQ(own->color(), kBlue);
}

TEST_F(StateWidgetsTest, SpriteStatesFindsItsImageAndTakesNativeSizeOnlyWhenAsked) {
  engine::Image* image = MakeImage("Mark", {}, {10, 10});
  auto* states = image->gameObject()->AddComponent<SpriteStates>();
  states->spriteActive = Sprite("Lit", 64, 48);
  states->spriteInActive = Sprite("Unlit", 32, 24);
  // No image was assigned; the component has to find the one on its own object.
  states->SetState(true);
  EXPECT_EQ(image->sprite().texture, "Lit");
  EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{10, 10}));
  // The first switch left the size at 10 by 10. With the flag on, the next one takes the sprite's
  // pixel size, 32 by 24.
  states->useNativeSize = true;
  states->SetState(false);
  EXPECT_EQ(image->sprite().texture, "Unlit");
  EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{32, 24}));
  // Without an image it does nothing rather than fail.
  auto* lonely = GameObject::Create("NoImage")->AddComponent<SpriteStates>();
  lonely->SetState(true);
}

TEST_F(StateWidgetsTest, TextMaterialAndGroupTogglesSwitchTogetherInOrder) {
  auto* rt = uitest::MakeRect("Label", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 50});
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  auto* materials = rt->gameObject()->AddComponent<TMPMaterialStates>();
  materials->activeMaterial = std::make_shared<engine::Material>();
  materials->activeMaterial->name = "Glow";
  materials->inActiveMaterial = std::make_shared<engine::Material>();
  materials->inActiveMaterial->name = "Plain";
  // The text was never assigned either, and is already found once the component has been added.
  EXPECT_EQ(materials->component.Get(), text);
  materials->SetState(true);
  EXPECT_EQ(text->sharedMaterial(), materials->activeMaterial);
  materials->SetState(false);
  EXPECT_EQ(text->sharedMaterial(), materials->inActiveMaterial);

  // Members switch in list order: a later member sharing a graphic wins.
  engine::Image* shared = MakeImage("Shared");
  auto* first = shared->gameObject()->AddComponent<ColorState>();
  first->graphic = shared;
  first->colorActive = kRed;
  auto* second = GameObject::Create("Second")->AddComponent<ColorState>();
  second->graphic = shared;
  second->colorActive = kBlue;
  auto* group = GameObject::Create("Group")->AddComponent<StateToggleObjects>();
  // The empty slot in the middle must be skipped without ending the loop. If the group stopped
  // there, the image would stay red.
  group->objects = {first, nullptr, second};
  group->SetState(true);
  EXPECT_EQ(shared->color(), kBlue);
}

TEST_F(StateWidgetsTest, StarUIKeepsAnActiveStarsSpriteWhenSelected) {
  engine::Image* image = MakeImage("Star", {}, {10, 10});
  auto* star = image->gameObject()->AddComponent<StarUI>();
  star->starImage = image;
  star->starActive = Sprite("Active", 90, 90);
  star->starInActiveSelected = Sprite("Selected", 80, 80);
  star->starInActiveUnselected = Sprite("Unselected", 70, 70);
  star->useNativeSize = true;

  star->SetActive(true);
  EXPECT_TRUE(star->IsActive());
  EXPECT_EQ(image->sprite().texture, "Active");
  EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{90, 90}));
  // Being active outranks being selected: the flag is stored but the lit sprite stays. The
  // selection comes out at SetActive(false), which picks "Selected" and its 80 by 80 size.
  star->SetSelected(true);
  EXPECT_TRUE(star->isSelected);
  EXPECT_EQ(image->sprite().texture, "Active");
  star->SetActive(false);
  EXPECT_EQ(image->sprite().texture, "Selected");
  EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{80, 80}));
  // Selection on an unlit star changes the sprite but not the size.
  star->SetSelected(false);
  EXPECT_EQ(image->sprite().texture, "Unselected");
  // "Unselected" is 70 by 70, so a size still at 80 shows that SetSelected skips native sizing
  // even with the flag on.
  EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{80, 80}));
}

TEST_F(StateWidgetsTest, StarZoomPopsAroundItsOwnScaleOnGameTime) {
  engine::Image* image = MakeImage("Star");
  image->transform().SetLocalScale({2, 2, 1});
  auto* star = image->gameObject()->AddComponent<StarUI>();
  // The scale is recorded when the component is added, so the image has to be scaled before that.
  // Every pop is measured from this value.
  EXPECT_EQ(star->orginalScale, (Vector3{2, 2, 1}));
  star->Zoom();
  // At 0.1 s the pop is at its peak, 1.2 times the original scale: 2 * 1.2 = 2.4. By 0.22 s it is
  // back at 2.
  host->StepSeconds(0.1);
  EXPECT_NEAR(image->transform().localScale().x, 2.4f, 0.01f);
  host->StepSeconds(0.12);
  EXPECT_NEAR(image->transform().localScale().x, 2.0f, 0.001f);
  // A paused game holds the pop.
  star->Zoom();
  engine::Time::SetTimeScale(0.0f);
  host->StepSeconds(0.5);
  EXPECT_NEAR(image->transform().localScale().x, 2.0f, 0.001f);
  engine::Time::SetTimeScale(1.0f);
  // Destroyed mid-pop, its tweens go with it.
  host->StepSeconds(0.05);
  // The id is built from the star's pointer while the star still exists, because the tweens are
  // looked up by it after the object is gone.
  const engine::TweenId starTweens(static_cast<const engine::Object*>(star));
  GameObject::DestroyImmediate(image->gameObject());
  EXPECT_FALSE(engine::Tweens::IsTweening(starTweens));
  host->Step(3);
}

TEST_F(StateWidgetsTest, TappableStarsReportEachStarAFingerSlidesOnto) {
  std::vector<int> pressed;
  std::vector<Star*> stars;
  for (int i = 0; i < 3; ++i) {
    // The stars sit at -200, 0 and 200 from the centre. On the 1080 wide canvas these are the
    // screen positions 340, 540 and 740 used by the pointer below.
    engine::Image* image = MakeImage("Star", {-200.0f + 200.0f * i, 0});
    auto* star = image->gameObject()->AddComponent<Star>();
    star->active = uitest::MakeRect("On", image->gameObject(), {0, 0}, {1, 1}, {}, {})->gameObject();
    star->inActive = uitest::MakeRect("Off", image->gameObject(), {0, 0}, {1, 1}, {}, {})->gameObject();
    // Indexes start at 1, which is why the finger's path is expected to report 1, 2 and 3.
    star->SetIndex(i + 1);
    star->onPress.Add([&pressed](int index) { pressed.push_back(index); });
    stars.push_back(star);
  }
  stars[1]->SetState(true);
  EXPECT_TRUE(stars[1]->isActive);
  EXPECT_TRUE(stars[1]->active->activeSelf());
  EXPECT_FALSE(stars[1]->inActive->activeSelf());
  stars[1]->SetState(false);
  EXPECT_FALSE(stars[1]->active->activeSelf());
  EXPECT_TRUE(stars[1]->inActive->activeSelf());

  // Screen pixels: the canvas is 1080 wide, its centre at (540, 960).
  host->PointerDown(0, {340, 960});
  host->Step();
  // The finger is never lifted between the stars, so the second and third can only report because
  // it slid onto them. A frame follows each event so that it is handled before the next position,
  // and lifting on the third star must not report it twice.
  host->PointerMove(0, {540, 960});
  host->Step();
  host->PointerMove(0, {740, 960});
  host->Step();
  host->PointerUp(0, {740, 960});
  host->Step();
  EXPECT_EQ(pressed, (std::vector<int>{1, 2, 3}));
}

TEST_F(StateWidgetsTest, ShineRunsOneCycleChainAndRestartsFromTheSmallScale) {
  engine::Image* image = MakeImage("Item");
  auto* shine = image->gameObject()->AddComponent<ShineFXImage>();
  ASSERT_TRUE(shine->material);
  auto scale = [&] { return image->transform().localScale().x; };
  // The fallback of -1 lies outside every range checked below, so a sweep property that was never
  // set fails the test.
  auto sweep = [&] { return shine->material->GetFloat("_ShineLocation", -1.0f); };

  shine->StartEffect();
  // Starting again while the effect runs must be ignored. The timing checks below would go wrong
  // with two chains on one image.
  shine->StartEffect();
  EXPECT_TRUE(shine->isStarted);
  // Still for the start delay, then a pulse to 1.25 at 0.35 s while the shine sweeps.
  host->StepSeconds(0.15);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  host->StepSeconds(0.2);
  EXPECT_NEAR(scale(), 1.25f, 0.02f);
  EXPECT_GT(sweep(), 0.3f);
  EXPECT_LT(sweep(), 1.0f);
  // A second chain would have doubled the tweens; one cycle is back at rest at 0.5 s, and the
  // next one waits its delay again.
  host->StepSeconds(0.18);
  EXPECT_NEAR(scale(), 1.0f, 0.02f);
  // The clock now reaches 0.63 s, inside the second cycle's delay. The step after it leads to 0.78
  // s, which is 0.28 s into that cycle, so the scale must be rising again.
  host->StepSeconds(0.1);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  host->StepSeconds(0.15);
  EXPECT_GT(scale(), 1.05f);

  shine->StopEffect();
  // Stopping puts the flag, the scale and the sweep back at once, with no frame in between.
  EXPECT_FALSE(shine->isStarted);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_FLOAT_EQ(sweep(), 0.0f);
  // One second covers two whole cycles, long enough for a chain that was still alive to move the
  // scale.
  host->StepSeconds(1.0);
  EXPECT_FLOAT_EQ(scale(), 1.0f);

  shine->minScale = 0.8f;
  shine->StartEffect();
  // The small scale is applied at the start call itself, before the delay runs. The peak stays at
  // 1.25, reached after the same 0.35 s.
  EXPECT_FLOAT_EQ(scale(), 0.8f);
  host->StepSeconds(0.35);
  EXPECT_NEAR(scale(), 1.25f, 0.02f);
  // The effect is destroyed while it runs, and the frames after it would reveal a tween still
  // writing to the dead image.
  GameObject::DestroyImmediate(image->gameObject());
  host->Step(3);
}

}  // namespace
