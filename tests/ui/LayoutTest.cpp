/*
 * Checks the helpers that size and place the interface: label widths, delayed rebuilds,
 * conversions between world and rect positions, areas tied to scene objects, and a draggable
 * panel. The tests build small rect trees on a canvas in a headless 1080 x 1920 host, set fields
 * on the component, then step frames and compare positions. Stepping is part of the check, since
 * much of this work waits for a later frame. The fixtures build on each other, and the camera made
 * by MakeMainCamera gives the scale behind most of the pixel numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"
#include "run/CatScreenPercentage.h"
#include "run/GameplaySceneManager.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/base/ResponsiveLayout.h"
#include "ui/layout/DragUI.h"
#include "ui/layout/FlexibleSizeUI.h"
#include "ui/layout/LayerScreenPositonPercentage.h"
#include "ui/layout/RectTransformExtensions.h"
#include "ui/layout/RectTransformUpdater.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/layout/ShelfUnderPosition.h"
#include "ui/layout/UISizeEqualizer.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// An orthographic main camera showing world y -5..5 over the screen's height.
engine::Camera* MakeMainCamera() {
  auto* go = engine::GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  // Ten world units fill 1920 pixels, so one unit is 192 pixels and world y 0 lies at pixel 960.
  // The pixel values expected in the tests below follow from this.
  go->transform().SetPosition({0, 0, -10});
  return go->AddComponent<engine::Camera>();
}

// A label slot: the flexible width around a text whose own rect width stands for the text's.
struct Label {
  FlexibleSizeUI* flexible = nullptr;
  engine::RectTransform* text = nullptr;
  engine::Text* label = nullptr;
  engine::ContentSizeFitter* fitter = nullptr;
};

Label MakeLabel(engine::GameObject* parent, float textWidth, float minSize, float maxSize, float margin,
                float startWidth = 250.0f) {
  Label l;
  // Both rects have their anchors in a single point, so the size given here is the width itself,
  // whatever the canvas measures.
  auto* slot = uitest::MakeRect("Slot", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {startWidth, 80});
  l.text = uitest::MakeRect("Text", slot->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {textWidth, 60});
  l.label = l.text->gameObject()->AddComponent<engine::Text>();
  // This is the size that must come back when automatic sizing is switched off.
  l.label->SetFontSize(36);
  // Unconstrained: the test sets the width the text would take.
  l.fitter = l.text->gameObject()->AddComponent<engine::ContentSizeFitter>();
  l.flexible = slot->gameObject()->AddComponent<FlexibleSizeUI>();
  // The limits and references are filled in after the component is added but before the next
  // frame, which is when it measures.
  l.flexible->minSize = minSize;
  l.flexible->maxSize = maxSize;
  l.flexible->margin = margin;
  l.flexible->modifier = engine::Ref<engine::RectTransform>(l.text);
  l.flexible->modifierFitter = engine::Ref<engine::ContentSizeFitter>(l.fitter);
  l.flexible->modifierText = engine::Ref<engine::Text>(l.label);
  return l;
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { canvas = uitest::MakeCanvas(); }

  // Exists before SetUp runs, which needs the engine to create the canvas. Each test gets a new
  // fixture and so a new host.
  platform::HeadlessHost host;
  engine::Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, FlexibleWidthFollowsItsTextBetweenTheLimits) {
  struct Case {
    float textWidth, size;
    bool autoSized;
    float textWidthAfter;
  };
  // The width is the text plus the margin of 40, held between 200 and 400. 100 gives 140, raised
  // to 200; 300 gives 340; 500 gives 540, cut to 400, which leaves 400 - 40 = 360 for the text.
  const Case cases[] = {
      {100, 200, false, 100},  // below the minimum
      {300, 340, false, 300},
      {500, 400, true, 360},  // capped: the text shrinks its font into the room left
  };
  for (const Case& c : cases) {
    Label l = MakeLabel(canvas->gameObject(), c.textWidth, 200, 400, 40);
    EXPECT_FALSE(l.flexible->isUpdated);
    host.Step();
    EXPECT_TRUE(l.flexible->isUpdated) << c.textWidth;
    EXPECT_FLOAT_EQ(l.flexible->Size(), c.size) << c.textWidth;
    EXPECT_FLOAT_EQ(l.flexible->rect->width(), c.size) << c.textWidth;
    EXPECT_EQ(l.label->resizeTextForBestFit(), c.autoSized) << c.textWidth;
    // Fitter and automatic font size exclude each other: the fitter would set the rect from the
    // text, while the text is meant to shrink into a fixed rect.
    EXPECT_EQ(l.fitter->enabled(), !c.autoSized) << c.textWidth;
    EXPECT_FLOAT_EQ(l.text->width(), c.textWidthAfter) << c.textWidth;
  }
}

TEST_F(LayoutTest, TurningAutoSizeOffRestoresTheFontSize) {
  Label l = MakeLabel(canvas->gameObject(), 500, 200, 400, 40);
  host.Step();
  ASSERT_TRUE(l.label->resizeTextForBestFit());
  // Automatic sizing may shrink the font but must not enlarge it past its own size.
  EXPECT_LE(l.label->resizeTextMaxSize(), 36);
  // Changes the size on purpose, so that the 36 expected below can only come from a remembered
  // value.
  l.label->SetFontSize(20);
  l.flexible->SetAutoSize(false);
  EXPECT_FALSE(l.label->resizeTextForBestFit());
  EXPECT_TRUE(l.fitter->enabled());
  EXPECT_EQ(l.label->fontSize(), 36);
}

TEST_F(LayoutTest, ASmallDifferenceKeepsTheWidthButStillCompletes) {
  // The text and margin give 210.8 + 40 = 250.8, just 0.8 away from the current 250, so the width
  // is left alone. Completion must be reported all the same, or a caller waiting for isUpdated
  // would wait on.
  Label l = MakeLabel(canvas->gameObject(), 210.8f, 0, 1000, 40, 250);
  // Switched off before the first frame and told not to measure at start, so that ForceUpdate is
  // the first to measure.
  l.flexible->gameObject()->SetActive(false);
  l.flexible->updateOnStart = false;
  host.Step();
  // Measured while the object is switched off: it is woken for it and put back afterwards.
  l.flexible->ForceUpdate();
  EXPECT_TRUE(l.flexible->gameObject()->activeSelf());
  host.Step();
  EXPECT_TRUE(l.flexible->isUpdated);
  EXPECT_FLOAT_EQ(l.flexible->Size(), 250.0f);
  EXPECT_FLOAT_EQ(l.flexible->rect->width(), 250.0f);
  EXPECT_FALSE(l.flexible->gameObject()->activeSelf());
}

TEST_F(LayoutTest, UpdateSizeWhileHiddenWaitsForTheNextShow) {
  Label l = MakeLabel(canvas->gameObject(), 300, 0, 1000, 40);
  l.flexible->updateOnStart = false;
  host.Step();
  l.flexible->gameObject()->SetActive(false);
  l.flexible->isUpdated = false;
  // A hidden object is not woken here; the request is kept by turning updateOnStart back on.
  l.flexible->UpdateSize();
  EXPECT_TRUE(l.flexible->updateOnStart);
  host.Step();
  EXPECT_FALSE(l.flexible->isUpdated);
  // CheckUpdate shows it and measures; the object stays shown.
  l.flexible->CheckUpdate();
  host.Step();
  EXPECT_TRUE(l.flexible->isUpdated);
  // Unlike ForceUpdate in the test above, this way does not hide the object again. The width is
  // 300 + 40 = 340.
  EXPECT_TRUE(l.flexible->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(l.flexible->Size(), 340.0f);
}

TEST_F(LayoutTest, EqualizerMakesEveryLabelAsWideAsTheWidestThreeFramesLater) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Buttons", canvas->gameObject());
  auto* equalizer = go->AddComponent<UISizeEqualizer>();
  std::vector<Label> labels;
  // With the margin of 40 the labels measure 180, 240 and 210, so all three must end at 240.
  for (float w : {140.0f, 200.0f, 170.0f}) {
    labels.push_back(MakeLabel(go, w, 0, 1000, 40));
    equalizer->equalizedObjects.emplace_back(labels.back().flexible);
  }
  // Lets the labels finish their first measuring, so that the false right after ForceUpdate shows
  // that it cleared their state.
  host.Step();
  int completed = 0;
  equalizer->ForceUpdate([&] { ++completed; });
  EXPECT_FALSE(equalizer->AllObjectUpdated());
  // After two frames the labels have their own widths again, the first still 180. The shared width
  // and the callback follow in the third frame.
  host.Step(2);
  EXPECT_TRUE(equalizer->AllObjectUpdated());
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(labels[0].flexible->Size(), 180.0f);
  host.Step();
  EXPECT_EQ(completed, 1);
  for (const Label& l : labels) {
    EXPECT_FLOAT_EQ(l.flexible->Size(), 240.0f);
    EXPECT_FLOAT_EQ(l.flexible->rect->width(), 240.0f);
    // Left on, it would let a label measure itself at its next show and drop the shared width.
    EXPECT_FALSE(l.flexible->updateOnStart);
  }
}

TEST_F(LayoutTest, EqualizerWithNothingMeasuredStillCompletes) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Buttons", canvas->gameObject());
  auto* equalizer = go->AddComponent<UISizeEqualizer>();
  std::vector<Label> labels;
  for (int i = 0; i < 2; ++i) {
    // Text, margin and starting width are all 0, so the widest size is 0 as well. That must not be
    // taken for "not measured yet", or the callback would not come.
    labels.push_back(MakeLabel(go, 0, 0, 1000, 0, 0));
    equalizer->equalizedObjects.emplace_back(labels.back().flexible);
  }
  host.Step();
  bool completed = false;
  equalizer->ForceUpdate([&] { completed = true; });
  // The screen may hide meanwhile: the callback comes all the same.
  go->SetActive(false);
  host.Step(3);
  EXPECT_TRUE(completed);
  for (const Label& l : labels) EXPECT_FLOAT_EQ(l.flexible->Size(), 0.0f);
}

// A layout group that counts its layout passes.
class CountingLayout : public engine::HorizontalLayoutGroup {
 public:
  void SetLayout() override {
    // Counts and then hands on to the real layout, so the group still behaves as usual.
    ++passes;
    engine::HorizontalLayoutGroup::SetLayout();
  }
  int passes = 0;
};

TEST_F(LayoutTest, RectUpdaterRebuildsAfterItsDelayInRealTime) {
  auto* rect = uitest::MakeRect("Row", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* layout = rect->gameObject()->AddComponent<CountingLayout>();
  auto* updater = rect->gameObject()->AddComponent<RectTransformUpdater>();
  updater->delayUpdate = 0.5f;
  host.Step(3);
  // Drops the passes made while the row was set up.
  layout->passes = 0;
  // With game time stopped, only real time can end the delay.
  engine::Time::SetTimeScale(0.0f);
  // At 0.1 s a frame, four frames make 0.4 s, short of the 0.5 s delay, and six make 0.6 s. The
  // exact fifth frame is left unchecked, where rounding could decide.
  host.SetDeltaTime(0.1);
  updater->UpdateSize();
  host.Step(4);
  EXPECT_EQ(layout->passes, 0);
  host.Step(2);
  EXPECT_GT(layout->passes, 0);

  // Without a delay it waits one frame.
  updater->delayUpdate = 0.0f;
  int before = layout->passes;
  updater->UpdateSize();
  // Nothing is rebuilt within the call itself, even with no delay.
  EXPECT_EQ(layout->passes, before);
  host.Step();
  EXPECT_GT(layout->passes, before);
  // Switched off, asking does nothing.
  updater->gameObject()->SetActive(false);
  before = layout->passes;
  updater->UpdateSize();
  host.Step(2);
  EXPECT_EQ(layout->passes, before);
}

TEST_F(LayoutTest, FitterUpdateFitsAgainAFrameAfterItIsAsked) {
  auto* rect = uitest::MakeRect("Badge", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  auto* element = rect->gameObject()->AddComponent<engine::LayoutElement>();
  // Goes through the setter, unlike the later change, which writes the field directly and so asks
  // for no rebuild.
  element->SetPreferredWidth(200);
  auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitterUpdate>();
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  host.Step(2);
  engine::LayoutRebuilder::RebuildPending();
  ASSERT_FLOAT_EQ(rect->width(), 200.0f);
  element->preferredWidth = 300;  // unannounced, as a text that changed without telling
  fitter->UpdateSize();
  // Runs whatever is waiting right after the request. The width stays at 200, which shows that the
  // fitter asks for its rebuild only in the next frame.
  engine::LayoutRebuilder::RebuildPending();
  EXPECT_FLOAT_EQ(rect->width(), 200.0f);
  host.Step();
  // Flushed by hand so that the width is current when read, without relying on where in the frame
  // rebuilds run.
  engine::LayoutRebuilder::RebuildPending();
  EXPECT_FLOAT_EQ(rect->width(), 300.0f);
}

TEST_F(LayoutTest, EdgeSettersWriteTheOffsets) {
  auto* rect = uitest::MakeStretched("Panel", canvas->gameObject());
  RectTransformExtensions::SetLeft(*rect, 10);
  RectTransformExtensions::SetRight(*rect, 20);
  RectTransformExtensions::SetTop(*rect, 30);
  RectTransformExtensions::SetBottom(*rect, 40);
  EXPECT_EQ(rect->offsetMin(), (Vector2{10, 40}));
  // Offsets of the upper right corner count outwards, so insets of 20 and 30 are stored as
  // negative numbers. The width loses both side insets: 1080 - 10 - 20.
  EXPECT_EQ(rect->offsetMax(), (Vector2{-20, -30}));
  EXPECT_FLOAT_EQ(rect->width(), 1080.0f - 30.0f);
}

TEST_F(LayoutTest, WorldPositionsInARectsSpace) {
  engine::Camera* camera = MakeMainCamera();
  // A canvas seen through the camera, and the overlay one whose positions are screen pixels.
  auto* cameraCanvas = uitest::MakeCanvas(0, 0, "CameraCanvas");
  cameraCanvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
  cameraCanvas->SetWorldCamera(camera);
  auto* seen = uitest::MakeStretched("Seen", cameraCanvas->gameObject());
  auto* area = uitest::MakeStretched("Area", canvas->gameObject());
  auto* marker = uitest::MakeRect("Marker", canvas->gameObject(), {0, 0}, {0, 0}, {100, 200}, {10, 10});
  // The canvases and their stretched rects need a frame to take their sizes before points are
  // converted.
  host.Step();
  // World (1, 2) is screen (540 + 192, 960 + 384) on a 1080 x 1920 screen.
  auto* world = engine::GameObject::Create("Cat");
  world->transform().SetPosition({1, 2, 0});
  // The result counts from the middle of the rect, so the screen's 540 and 960 fall away and 1 x
  // 192 and 2 x 192 remain.
  Vector3 p = RectTransformExtensions::GetPositionFromWorld(*seen, camera, world->transform());
  EXPECT_NEAR(p.x, 192.0f, 1e-2f);
  EXPECT_NEAR(p.y, 384.0f, 1e-2f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  // No camera is passed because positions on an overlay canvas are already pixels; the marker's
  // (100, 200) is merely shifted to the middle of the area.
  p = RectTransformExtensions::GetPositionFromWorld(*area, nullptr, *marker);
  EXPECT_NEAR(p.x, 100.0f - 540.0f, 1e-2f);
  EXPECT_NEAR(p.y, 200.0f - 960.0f, 1e-2f);
  // A rect squashed flat cannot take the point: the plain position comes back.
  seen->SetLocalScale({0, 0, 1});
  p = RectTransformExtensions::GetPositionFromWorld(*seen, camera, world->transform());
  EXPECT_EQ(p, (Vector3{1, 2, 0}));
}

class HomeLayoutTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    camera = MakeMainCamera();
    cat = engine::GameObject::Create("CatTop");
    cat->transform().SetPosition({0, 1, 0});  // screen y 1152
    mid = uitest::MakeRect("Mid", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {400, 200});
    top = uitest::MakeRect("Top", canvas->gameObject(), {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
    // 1536 of 1920 pixels is 0.8 of the screen's height, the anchor expected for the top area.
    bubble = uitest::MakeRect("Bubble", canvas->gameObject(), {0, 0}, {0, 0}, {0, 1536}, {10, 10});
    host.Step();
  }
  ResponsiveLayoutHome* Make(bool autoUpdate) {
    auto* go = engine::GameObject::Create("Layout");
    // Kept inactive while its fields are filled, because the component does its first work when it
    // is enabled and needs the references by then.
    go->SetActive(false);
    auto* layout = go->AddComponent<ResponsiveLayoutHome>();
    layout->worldCamera = engine::Ref<engine::Camera>(camera);
    layout->catTop = engine::Ref<engine::Transform>(&cat->transform());
    layout->bubbleTop = engine::Ref<engine::Transform>(bubble);
    layout->midArea = engine::Ref<engine::RectTransform>(mid);
    layout->topArea = engine::Ref<engine::RectTransform>(top);
    layout->autoUpdate = autoUpdate;
    // With autoUpdate the areas are placed during this call; the tests read them without stepping
    // a frame.
    go->SetActive(true);
    return layout;
  }

  engine::Camera* camera = nullptr;
  engine::GameObject* cat = nullptr;
  engine::RectTransform* mid = nullptr;
  engine::RectTransform* top = nullptr;
  engine::RectTransform* bubble = nullptr;
};

TEST_F(HomeLayoutTest, AreasFollowTheCatAndTheBubble) {
  Make(true);
  EXPECT_NEAR(mid->position().y, 1152.0f, 1e-2f);
  // Only the height follows the cat. Sideways the area keeps its own offset of 30 from the middle.
  EXPECT_NEAR(mid->position().x, 540.0f + 30.0f, 1e-2f);
  EXPECT_NEAR(top->anchorMin().y, 0.8f, 1e-5f);
  EXPECT_FLOAT_EQ(top->anchorMin().x, 0.0f);
  // The scene moved the cats: the broadcast re-places the areas.
  cat->transform().SetPosition({0, -1, 0});
  ResponsiveLayout::UpdateLayout();
  // One unit below the middle: 960 - 192 = 768.
  EXPECT_NEAR(mid->position().y, 768.0f, 1e-2f);
}

TEST_F(HomeLayoutTest, WaitsForTheBroadcastWithoutAutoUpdateAndStopsWhenDisabled) {
  ResponsiveLayoutHome* layout = Make(false);
  // Still at the middle, where SetUp put it, since nothing has asked for a layout yet.
  EXPECT_NEAR(mid->position().y, 960.0f, 1e-2f);
  ResponsiveLayout::UpdateLayout();
  EXPECT_NEAR(mid->position().y, 1152.0f, 1e-2f);
  layout->gameObject()->SetActive(false);
  cat->transform().SetPosition({0, -1, 0});
  ResponsiveLayout::UpdateLayout();
  // A disabled layout no longer hears the broadcast; otherwise the cat's new place would give 768.
  EXPECT_NEAR(mid->position().y, 1152.0f, 1e-2f);
}

TEST_F(HomeLayoutTest, SetDataTakesTheCameraAndCatButKeepsItsBubble) {
  ResponsiveLayoutHome* source = Make(false);
  auto* go = engine::GameObject::Create("Other");
  auto* other = go->AddComponent<ResponsiveLayoutHome>();
  // A different object from the source's bubble, so the last check would notice if SetData copied
  // that reference too.
  auto* ownBubble = engine::GameObject::Create("OwnBubble");
  other->bubbleTop = engine::Ref<engine::Transform>(&ownBubble->transform());
  other->SetData(*source);
  EXPECT_EQ(other->worldCamera.Get(), camera);
  EXPECT_EQ(other->catTop.Get(), &cat->transform());
  EXPECT_EQ(other->bubbleTop.Get(), &ownBubble->transform());
}

class DragTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // 100 pixels of the screen's bottom and top are outside the safe area.
    host.engine().screen().safeArea = {0, 100, 1080, 1720};
    area = uitest::MakeStretched("Container", canvas->gameObject());
    auto* image = uitest::MakeImage("Panel", area->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // The test hands DragUI only its container. The canvas group and the panel's transform are
    // found by the component, so the group is in place before it is added.
    image->gameObject()->AddComponent<engine::CanvasGroup>();
    drag = image->gameObject()->AddComponent<DragUI>();
    drag->container = engine::Ref<engine::RectTransform>(area);
    drag->onClick.Add([this] { ++clicks; });
    panel = drag->popupTransform.Get();
    host.Step();
  }
  // Press on the panel, drag the finger to a screen point and let go.
  void DragTo(Vector2 to) {
    // Anchored positions count from the middle of the screen at (540, 960), so the press lands on
    // the centre of the panel wherever it stands.
    const Vector2 from = Vector2{540, 960} + panel->anchoredPosition();
    host.PointerDown(0, from);
    host.Step();
    // The way is split into two moves a frame apart, so the drag is under way before the finger
    // reaches its goal.
    host.PointerMove(0, (from + to) * 0.5f);
    host.Step();
    host.PointerMove(0, to);
    host.Step();
    host.PointerUp(0, to);
    host.Step();
  }
  void WaitSeconds(double seconds) {
    // Rounded, not truncated: 0.3 / 0.05 can come out slightly below 6 and would lose a frame. The
    // frame time must be set before the call.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / host.deltaTime())); ++i) host.Step();
  }

  engine::RectTransform* area = nullptr;
  engine::RectTransform* panel = nullptr;
  DragUI* drag = nullptr;
  int clicks = 0;
};

TEST_F(DragTest, ShowPutsThePanelOnTheNearestSafeEdgeAtOnce) {
  // Parts of the screen counted from its middle: x 0.5 is the right edge and y 0 is half-way up.
  EXPECT_EQ(drag->normalizedPosition, (Vector2{0.5f, 0.0f}));
  EXPECT_EQ(drag->halfSize, (Vector2{100, 50}));
  drag->Show();
  // Remembered at the right middle: the panel's right edge on the screen's right edge, its centre
  // 960 pixels above the safe area's bottom.
  EXPECT_EQ(panel->anchoredPosition(), (Vector2{440, 100}));
  // Showing the panel also rewrites the remembered place, from the edge at 0.5 to where the centre
  // really stands: 540 - 100 = 440 pixels from the middle.
  EXPECT_NEAR(drag->normalizedPosition.x, 440.0f / 1080.0f, 1e-5f);
  EXPECT_FLOAT_EQ(drag->canvasGroup->alpha, 1.0f);
  EXPECT_TRUE(drag->canvasGroup->blocksRaycasts);
  drag->Hide();
  EXPECT_FLOAT_EQ(drag->canvasGroup->alpha, 0.0f);
  EXPECT_FALSE(drag->canvasGroup->blocksRaycasts);
}

TEST_F(DragTest, ReleasedPanelsSnapInsideTheSafeArea) {
  struct Case {
    Vector2 releasedAt;
    Vector2 snapped;
  };
  // The nearest edge wins and the other axis is kept. For (1000, 1700) the right edge is 80 away
  // and the safe top at 1820 is 120 away, so x becomes 540 - 100 = 440 and y stays 1700 - 960 =
  // 740. For (540, 60) the centre goes to 100 + 50 = 150, which is -810 from the middle.
  const Case cases[] = {
      {{150, 900}, {-440, -60}},   // nearest the left edge: its left side on x 0
      {{540, 60}, {0, -810}},      // below the safe area: its lower side on y 100
      {{1000, 1700}, {440, 740}},  // near the top right, nearer the right
      {{600, 1800}, {60, 810}},    // above the top: its upper side on y 1820
  };
  host.SetDeltaTime(0.05);
  for (const Case& c : cases) {
    drag->Show();
    DragTo(c.releasedAt);
    EXPECT_FALSE(drag->isPopupBeingDragged);
    // Slightly longer than the quarter second the snap takes.
    WaitSeconds(0.3);
    EXPECT_NEAR(panel->anchoredPosition().x, c.snapped.x, 1e-2f) << c.releasedAt.x << "," << c.releasedAt.y;
    EXPECT_NEAR(panel->anchoredPosition().y, c.snapped.y, 1e-2f) << c.releasedAt.x << "," << c.releasedAt.y;
  }
  // The finger goes down and up on the panel in every row, yet a drag must not count as a click.
  EXPECT_EQ(clicks, 0);
  // Shown again, it comes back where it was left.
  drag->Hide();
  // Moved away by hand, so only the remembered place can bring it back to 810.
  panel->SetAnchoredPosition({0, 0});
  drag->Show();
  EXPECT_NEAR(panel->anchoredPosition().y, 810.0f, 1e-2f);
}

TEST_F(DragTest, TheSnapTakesAQuarterSecondOfRealTimeWhateverTheTimeScale) {
  host.SetDeltaTime(0.05);
  engine::Time::SetTimeScale(0.0f);
  drag->Show();
  DragTo({150, 900});
  const Vector2 from{150 - 540, 900 - 960};
  const Vector2 to{-440, -60};
  // DragTo has already run one frame after letting go, and the panel is still at the release
  // point. The snap's time is therefore counted from here.
  EXPECT_EQ(panel->anchoredPosition(), from);
  host.Step(2);  // 0.1 s
  // 0.1 s of 0.25 s is 0.4 of the way at an even speed: -390 - 50 x 0.4 = -410.
  EXPECT_NEAR(panel->anchoredPosition().x, from.x + (to.x - from.x) * 0.4f, 1e-2f);
  host.Step(2);
  // At 0.2 s the panel is at -430, still 10 pixels short, so a snap that ended early would fail
  // here. The fifth frame completes the 0.25 s.
  EXPECT_GT(std::fabs(panel->anchoredPosition().x - to.x), 1.0f);
  host.Step();
  EXPECT_NEAR(panel->anchoredPosition().x, to.x, 1e-3f);
  EXPECT_NEAR(panel->anchoredPosition().y, to.y, 1e-3f);
}

TEST_F(DragTest, ATapRaisesTheClick) {
  drag->Show();
  // Aims at the panel's centre. Pressing and letting go at one point is what separates a click
  // from a drag.
  const Vector2 at = Vector2{540, 960} + panel->anchoredPosition();
  host.Tap(at);
  host.Step();
  EXPECT_EQ(clicks, 1);
}

// The shelf of the gameplay scene, with a picture 1 unit high whose pivot sits near its top.
class ShelfLayerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMainCamera();
    auto* manager = engine::GameObject::Create("Gameplay")->AddComponent<GameplaySceneManager>();
    auto* shelfObject = engine::GameObject::Create("LeftShelf");
    shelfObject->transform().SetPosition({-2.7f, -3.0f, 0});
    auto* picture = shelfObject->AddComponent<engine::SpriteRenderer>();
    // 100 pixels at 100 per unit make the picture 1 unit high, with 0.8542 of it below the pivot.
    // Standing at y -3, its lower edge is at -3.8542.
    picture->sprite = engine::Sprite::Create("Shelf", {0, 0, 200, 100}, {0.5f, 0.8542f}, 100.0f);
    manager->leftShelf = engine::Ref<Shelf>(shelfObject->AddComponent<Shelf>());
  }
};

TEST_F(ShelfLayerTest, LayerReachesUpToTheShelfsLowerEdge) {
  auto* canvas = uitest::MakeCanvas();
  // The anchors and the offset of 5 differ from the expected result, so each value the layer must
  // overwrite can be seen to change.
  auto* rect = uitest::MakeRect("Floor", canvas->gameObject(), {0.2f, 0.2f}, {0.4f, 0.4f}, {5, 5}, {0, 0});
  auto* layer = rect->gameObject()->AddComponent<LayerScreenPositonPercentage>();
  layer->imageRect = engine::Ref<engine::RectTransform>(rect);
  // The tuning values' height only is stored.
  layer->SetPosition(0.4f);
  EXPECT_TRUE(layer->percentageLoaded);
  EXPECT_FALSE(layer->positionSet);
  EXPECT_EQ(rect->anchorMin(), (Vector2{0.2f, 0.2f}));
  host->Step();
  // Lowest point y -3.8542 of a view from -5 to 5.
  const float fraction = (5.0f - 3.8542f) / 10.0f;
  EXPECT_TRUE(layer->positionSet);
  // The measured height, about 0.1146, replaces the 0.4 handed to SetPosition, so the shelf's real
  // place wins over the tuning value.
  EXPECT_NEAR(layer->catScreenPercentage, fraction, 1e-4f);
  EXPECT_EQ(rect->anchorMin(), (Vector2{0, 0}));
  EXPECT_NEAR(rect->anchorMax().x, 1.0f, 1e-6f);
  EXPECT_NEAR(rect->anchorMax().y, fraction, 1e-4f);
  // The starting offset of 5 must be cleared too, or the layer would stand away from the corner
  // its anchors describe.
  EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, 0}));
}

TEST(ShelfLayerWithoutSceneTest, NothingMovesWithoutTheGameplayScene) {
  platform::HeadlessHost host;
  MakeMainCamera();
  auto* canvas = uitest::MakeCanvas();
  auto* rect = uitest::MakeRect("Floor", canvas->gameObject(), {0.2f, 0.2f}, {0.4f, 0.4f}, {5, 5}, {0, 0});
  auto* layer = rect->gameObject()->AddComponent<LayerScreenPositonPercentage>();
  layer->imageRect = engine::Ref<engine::RectTransform>(rect);
  // There is no gameplay manager to give a shelf, so this frame must leave the rect alone and
  // positionSet false.
  host.Step();
  EXPECT_FALSE(layer->positionSet);
  EXPECT_EQ(rect->anchorMax(), (Vector2{0.4f, 0.4f}));
}

TEST(ShelfUnderPositionTest, StandsAtItsScreenHeightAndGivesItsContactPoint) {
  platform::HeadlessHost host;
  MakeMainCamera();
  auto* go = engine::GameObject::Create("ShelfUnder");
  go->transform().SetPosition({3, 0, 0});
  // Made as a child, so the contact point moves along when the shelf is placed.
  auto* contact = engine::GameObject::Create("Contact", go);
  auto* under = go->AddComponent<ShelfUnderPosition>();
  under->shelfContactWorldPos = engine::Ref<engine::Transform>(&contact->transform());
  IScreenPercentagePosition* placement = under;
  // Called through the interface and effective at once, without a frame: 0.4 of a view from -5 to
  // 5 is -5 + 4 = -1. The x of 3 is kept.
  placement->SetPosition(0.4f);
  EXPECT_NEAR(go->transform().position().y, -1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(go->transform().position().x, 3.0f);
  EXPECT_EQ(under->GetShelfContactPoint(), &contact->transform());
}

}  // namespace
