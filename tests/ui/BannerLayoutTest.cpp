/*
 * Follows the banner's effect on the layout from the screen to the moved rects. The screen's size
 * sets the canvas scale; the scale, the dpi and the safe area give banner height, notch height and
 * top offset, which are kept in statics until the screen changes. Overlays and rects apply these
 * values when the banner event is raised with true and undo them on false. The screen has to be
 * set before a CanvasUtil is added, because the scale is computed then and not again, and a frame
 * is stepped before the event so that the components have started.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/headless/HeadlessHost.h"
#include "services/AdsManager.h"
#include "shell/StatesManager.h"
#include "support/UiTestKit.h"
#include "ui/base/BannerLayout.h"
#include "ui/base/CanvasUtil.h"
#include "ui/layout/BannerUIOverlay.h"
#include "ui/layout/CanvasBackground.h"
#include "ui/layout/RectTransformWithBanner.h"

using engine::Vector2;
using GameState = StatesManager::GameState;

namespace {

// A screen with a safe area short of the top by notchPx.
void SetTestScreen(platform::HeadlessHost& host, int width, int height, float dpi, float notchPx = 0.0f) {
  host.SetScreenSize(width, height);
  auto& s = host.engine().screen();
  s.dpi = dpi;
  // The rectangle starts at the bottom edge, so a 100 pixel notch on a 1920 high screen leaves a
  // safe height of 1820.
  s.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height) - notchPx};
}

class BannerLayoutTest : public ::testing::Test {
 protected:
  void SetScreen(int width, int height, float dpi, float notchPx = 0.0f) {
    SetTestScreen(host, width, height, dpi, notchPx);
  }
  // Only the event is raised; the ads service itself still has no banner showing, which the test
  // of the listed states relies on.
  static void RaiseBanner(bool visible) { AdsManager::OnBannerAdsShow->Invoke(visible, AdsManager::BANNER_SIZE); }

  platform::HeadlessHost host;
};

TEST(CanvasScaleTest, FollowsTheScreenAgainstTheReference) {
  struct Case {
    int width, height;
    // ratioScale is height over width against the reference 1080 x 1920: 2400 / 1080 over 1920 /
    // 1080 gives 1.25. scaleFactor is canvas units per pixel, 1920 / 1600 = 1.2 when matched by
    // height and 1080 / 540 = 2 by width. shrunkTo is ratioScale held to at most 1.
    float ratioScale, scaleFactor, shrunkTo;
  };
  const Case cases[] = {
      {1080, 2400, 1.25f, 1.0f, 1.0f},   // taller than the reference: matched by width
      {1200, 1600, 0.75f, 1.2f, 0.75f},  // wider: matched by height, listed elements shrink
      {540, 960, 1.0f, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    platform::HeadlessHost::Options o;
    o.screenWidth = c.width;
    o.screenHeight = c.height;
    platform::HeadlessHost fresh(o);
    auto* menu = engine::GameObject::CreateWith<engine::RectTransform>("Menu");
    auto* badge = engine::GameObject::Create("Badge", menu);
    auto* util = menu->AddComponent<CanvasUtil>();
    // Screens built in code list the elements after the component is made.
    util->affectedByRatio.emplace_back(&badge->transform());
    // The listed elements are scaled in this frame, late enough to catch those added after the
    // component was made.
    fresh.Step();
    EXPECT_NEAR(util->ratioScale, c.ratioScale, 1e-5f) << c.width << "x" << c.height;
    EXPECT_NEAR(CanvasUtil::scaleFactor, c.scaleFactor, 1e-5f) << c.width << "x" << c.height;
    EXPECT_TRUE(util->isUpdated);
    EXPECT_NEAR(badge->transform().localScale().x, c.shrunkTo, 1e-5f) << c.width << "x" << c.height;
    EXPECT_NEAR(badge->transform().localScale().z, c.shrunkTo, 1e-5f) << c.width << "x" << c.height;
  }
}

TEST_F(BannerLayoutTest, CanvasScaleUsesTheCanvasScalersReferenceAndIsComputedOnce) {
  auto* canvas = uitest::MakeCanvas();
  // The reference is changed before CanvasUtil is added, as adding it computes the scale at once,
  // without a frame.
  canvas->GetComponent<engine::CanvasScaler>()->SetReferenceResolution({720, 1280});
  auto* util = canvas->gameObject()->AddComponent<CanvasUtil>();
  EXPECT_NEAR(CanvasUtil::scaleFactor, 1280.0f / 1920.0f, 1e-5f);
  host.SetScreenSize(1200, 1600);
  // A new computation would give 1280 / 1600 = 0.8 and a ratio of 0.75; the earlier values have to
  // stay.
  util->UpdateScale();
  EXPECT_NEAR(CanvasUtil::scaleFactor, 1280.0f / 1920.0f, 1e-5f);
  EXPECT_FLOAT_EQ(util->ratioScale, 1.0f);
}

TEST(BannerOffsetsTest, FromDpiNotchAndCanvasScale) {
  struct Case {
    int width, height;
    float dpi, notchPx;
    bool withCanvas;
    // extraOffset is the notch height where there is a notch and the banner height otherwise.
    // Without a canvas scale the banner height follows the dpi alone, 480 giving 150 and 320
    // giving 100; a scale of 1.2 turns 150 into 180 and a 50 pixel notch into 60.
    float bannerHeight, extraOffset;
    bool haveNotch;
    float notchHeight;
  };
  const Case cases[] = {
      {1080, 1920, 480, 0, false, 150, 150, false, 0},
      {1080, 1920, 480, 100, false, 150, 100, true, 100},  // a notch: the layout moves by the notch only
      {1080, 1920, 320, 0, false, 100, 100, false, 0},
      {1200, 1600, 480, 0, true, 180, 180, false, 0},  // 1.2 canvas units per pixel
      {1200, 1600, 480, 50, true, 180, 60, true, 60},  // the notch in canvas units too
  };
  for (const Case& c : cases) {
    platform::HeadlessHost fresh;
    SetTestScreen(fresh, c.width, c.height, c.dpi, c.notchPx);
    if (c.withCanvas) engine::GameObject::Create("Menu")->AddComponent<CanvasUtil>();
    BannerUIOverlay::CalculateOffsetForBanner();
    EXPECT_NEAR(BannerUIOverlay::bannerHeight, c.bannerHeight, 1e-3f) << c.dpi << " " << c.notchPx;
    EXPECT_NEAR(BannerUIOverlay::extraOffsetTopOnBannerActive, c.extraOffset, 1e-3f) << c.dpi << " " << c.notchPx;
    EXPECT_EQ(BannerUIOverlay::haveNotch.value(), c.haveNotch);
    EXPECT_NEAR(BannerUIOverlay::notchHeight, c.notchHeight, 1e-3f) << c.dpi << " " << c.notchPx;
    EXPECT_TRUE(BannerUIOverlay::offetCalculated);
    // This one stays in pixels: 50 in the last row, where notchHeight is 60 canvas units.
    EXPECT_FLOAT_EQ(BannerUIOverlay::GetNotchHeightPixel(), c.notchPx);
  }
}

TEST_F(BannerLayoutTest, OffsetsComputedBeforeTheNotchIsKnownAreComputedAgain) {
  SetScreen(1080, 1920, 480);
  EXPECT_FLOAT_EQ(BannerLayout::ExtraOffsetTopOnBannerActive(), 150.0f);
  EXPECT_FALSE(BannerLayout::HaveNotch());

  // The platform reports the cut-out later.
  host.engine().screen().safeArea = {0, 0, 1080, 1820};
  // Reading the value is enough to bring it up to date: the changed safe area makes a notch of
  // 1920 - 1820 = 100.
  EXPECT_FLOAT_EQ(BannerLayout::ExtraOffsetTopOnBannerActive(), 100.0f);
  EXPECT_TRUE(BannerLayout::HaveNotch());
  EXPECT_FLOAT_EQ(BannerLayout::NotchHeight(), 100.0f);

  // A menu canvas made afterwards changes the units, so the banner height too.
  SetScreen(1200, 1600, 480);
  engine::GameObject::Create("Menu")->AddComponent<CanvasUtil>();
  EXPECT_NEAR(BannerLayout::BannerHeight(), 180.0f, 1e-3f);
}

TEST_F(BannerLayoutTest, OffsetsAreKeptWhileTheScreenStaysTheSame) {
  SetScreen(1080, 1920, 480);
  BannerLayout::CalculateOffsetForBanner();
  // A value no computation gives: it survives every later request on the same screen.
  BannerLayout::extraOffsetTopOnBannerActive = 42.0f;
  BannerLayout::CalculateOffsetForBanner();
  EXPECT_FLOAT_EQ(BannerLayout::ExtraOffsetTopOnBannerActive(), 42.0f);
  // A new dpi alone counts as a changed screen, so the planted 42 is replaced.
  host.engine().screen().dpi = 320;
  EXPECT_FLOAT_EQ(BannerLayout::ExtraOffsetTopOnBannerActive(), 100.0f);
}

class BannerOverlayTest : public BannerLayoutTest {
 protected:
  // Not part of SetUp, because each test sets its screen first and the overlay measures it when it
  // starts.
  void Build() {
    canvas = uitest::MakeCanvas();
    placeholder = uitest::MakeRect("Banner", canvas->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 10});
    top = uitest::MakeRect("Top", canvas->gameObject(), {0, 1}, {1, 1}, {0, -40}, {0, 80});
    auto* go = engine::GameObject::Create("Overlay", canvas->gameObject());
    overlay = go->AddComponent<BannerUIOverlay>();
    overlay->bannerUI = engine::Ref<engine::RectTransform>(placeholder);
    overlay->topAreaRect = engine::Ref<engine::RectTransform>(top);
    host.Step();
  }

  engine::Canvas* canvas = nullptr;
  engine::RectTransform* placeholder = nullptr;
  engine::RectTransform* top = nullptr;
  BannerUIOverlay* overlay = nullptr;
};

TEST_F(BannerOverlayTest, PlaceholderTakesTheBannerHeightAndShowsWithTheBanner) {
  SetScreen(1080, 1920, 480);
  Build();
  // Sized from the computed height on the very first start, not from a value not yet computed.
  EXPECT_FLOAT_EQ(placeholder->rect().height, 150.0f);
  EXPECT_FLOAT_EQ(placeholder->rect().width, 1080.0f);
  EXPECT_FALSE(placeholder->gameObject()->activeSelf());
  RaiseBanner(true);
  EXPECT_TRUE(placeholder->gameObject()->activeSelf());
  // No notch: the top area stays.
  EXPECT_EQ(top->anchoredPosition(), (Vector2{0, -40}));
  RaiseBanner(false);
  EXPECT_FALSE(placeholder->gameObject()->activeSelf());
}

TEST_F(BannerOverlayTest, TopAreaRisesByTheNotchOnceAndComesBackOnce) {
  SetScreen(1080, 1920, 480, 90);
  Build();
  EXPECT_TRUE(overlay->originAnchorPositionRecorded);
  RaiseBanner(true);
  RaiseBanner(true);
  // -40 + 90 = 50; adding the notch for the second event too would give 140.
  EXPECT_EQ(top->anchoredPosition(), (Vector2{0, 50}));
  EXPECT_TRUE(overlay->notchAdjusted);
  RaiseBanner(false);
  RaiseBanner(false);
  // Taking the notch off twice would end at -130.
  EXPECT_EQ(top->anchoredPosition(), (Vector2{0, -40}));
  EXPECT_FALSE(overlay->notchAdjusted);
}

TEST_F(BannerOverlayTest, ADisabledOverlayStopsListening) {
  SetScreen(1080, 1920, 480, 90);
  Build();
  overlay->gameObject()->SetActive(false);
  RaiseBanner(true);
  // The placeholder is the overlay's sibling, so hiding the overlay doesn't touch the
  // placeholder's own active flag; on this notched screen a listening overlay would also have
  // raised top to 50.
  EXPECT_FALSE(placeholder->gameObject()->activeSelf());
  EXPECT_EQ(top->anchoredPosition(), (Vector2{0, -40}));
}

class BannerRectTest : public BannerLayoutTest {
 protected:
  // A 1080 x 2000 screen keeps one canvas unit per pixel; dpi 320 makes a 100-unit banner.
  void SetUp() override {
    SetScreen(1080, 2000, 320);
    canvas = uitest::MakeCanvas();
    canvas->gameObject()->AddComponent<CanvasUtil>();
  }
  RectTransformWithBanner* Make(RectTransformWithBanner::RectTransformProperty property, bool moveBottom) {
    rect = uitest::MakeRect("Panel", canvas->gameObject(), {0, 0.2f}, {1, 0.9f}, {0, 0}, {0, 0});
    rect->SetOffsetMax({0, -30});
    rect->SetOffsetMin({0, 20});
    auto* r = rect->gameObject()->AddComponent<RectTransformWithBanner>();
    r->property = property;
    r->moveBottom = moveBottom;
    r->updateOnStates = {GameState::Home};
    host.Step();
    return r;
  }

  engine::Canvas* canvas = nullptr;
  engine::RectTransform* rect = nullptr;
};

TEST_F(BannerRectTest, EdgesMoveDownByTheOffsetWhileTheBannerShows) {
  using P = RectTransformWithBanner::RectTransformProperty;
  struct Case {
    P property;
    bool moveBottom;
    // Anchor moves by a share of the screen and Offset by canvas units: 0.9 - 0.05 = 0.85, -30 -
    // 100 = -130. moveBottom takes the lower edge along, 0.2 to 0.15 or 20 to -80; without it the
    // rect gets shorter.
    float anchorTop, anchorBottom, offsetTop, offsetBottom;
  };
  const Case cases[] = {
      {P::Anchor, false, 0.85f, 0.2f, -30, 20},  // 100 / 1 / 2000 = 0.05 of the screen
      {P::Anchor, true, 0.85f, 0.15f, -30, 20},
      {P::Offset, false, 0.9f, 0.2f, -130, 20},
      {P::Offset, true, 0.9f, 0.2f, -130, -80},
  };
  for (const Case& c : cases) {
    RectTransformWithBanner* r = Make(c.property, c.moveBottom);
    EXPECT_FLOAT_EQ(r->scaleFactor, 1.0f);
    RaiseBanner(true);
    EXPECT_NEAR(rect->anchorMax().y, c.anchorTop, 1e-5f);
    EXPECT_NEAR(rect->anchorMin().y, c.anchorBottom, 1e-5f);
    EXPECT_NEAR(rect->offsetMax().y, c.offsetTop, 1e-3f);
    EXPECT_NEAR(rect->offsetMin().y, c.offsetBottom, 1e-3f);
    RaiseBanner(false);
    EXPECT_NEAR(rect->anchorMax().y, 0.9f, 1e-5f);
    EXPECT_NEAR(rect->anchorMin().y, 0.2f, 1e-5f);
    EXPECT_NEAR(rect->offsetMax().y, -30.0f, 1e-3f);
    EXPECT_NEAR(rect->offsetMin().y, 20.0f, 1e-3f);
    // Destroy takes effect with the step, so the old panel no longer listens when the next row
    // builds its own.
    engine::GameObject::Destroy(rect->gameObject());
    host.Step();
  }
}

TEST_F(BannerRectTest, ListedStatesReapplyTheBannerStateOneFrameLater) {
  Make(RectTransformWithBanner::RectTransformProperty::Anchor, false);
  RaiseBanner(true);
  ASSERT_NEAR(rect->anchorMax().y, 0.85f, 1e-5f);
  // The gateway shows no banner now: a listed state puts the rect back, a frame after the change.
  StatesManager::OnGameStateChanged->Invoke(GameState::Shop);
  // One frame more than a listed state needs, so an unchanged anchor means that Shop was ignored.
  host.Step(2);
  EXPECT_NEAR(rect->anchorMax().y, 0.85f, 1e-5f);
  StatesManager::OnGameStateChanged->Invoke(GameState::Home);
  EXPECT_NEAR(rect->anchorMax().y, 0.85f, 1e-5f);
  host.Step();
  EXPECT_NEAR(rect->anchorMax().y, 0.9f, 1e-5f);
}

TEST_F(BannerRectTest, ADisabledRectIgnoresTheBannerAndCatchesUpWhenEnabled) {
  Make(RectTransformWithBanner::RectTransformProperty::Anchor, false);
  RaiseBanner(true);
  rect->gameObject()->SetActive(false);
  RaiseBanner(false);
  // The hide event was missed, so the top anchor is still 0.05 lower; enabling applies the present
  // state at once, with no frame between.
  EXPECT_NEAR(rect->anchorMax().y, 0.85f, 1e-5f);
  rect->gameObject()->SetActive(true);
  EXPECT_NEAR(rect->anchorMax().y, 0.9f, 1e-5f);
}

TEST_F(BannerLayoutTest, RectWithoutACanvasUtilKeepsScaleOne) {
  // This size would give a scale of 1.2 with a CanvasUtil; without one the 100 units are divided
  // by 1 and the top anchor ends at 0.9375.
  SetScreen(1200, 1600, 320);
  auto* canvas = uitest::MakeCanvas();
  auto* rect = uitest::MakeRect("Panel", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* r = rect->gameObject()->AddComponent<RectTransformWithBanner>();
  EXPECT_EQ(r->GetCanvasUtil(), nullptr);
  EXPECT_FLOAT_EQ(r->scaleFactor, 1.0f);
  host.Step();
  RaiseBanner(true);
  // 100 units over 1600 pixels.
  EXPECT_NEAR(rect->anchorMax().y, 1.0f - 100.0f / 1600.0f, 1e-5f);
}

TEST_F(BannerLayoutTest, OneBackgroundCanvasSeenThroughTheMainCamera) {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  auto* first = uitest::MakeCanvas(0, 0, "Background");
  auto* background = first->gameObject()->AddComponent<CanvasBackground>();
  auto* second = uitest::MakeCanvas(0, 0, "Background (copy)");
  // The reference reads as null once the object is destroyed, which a plain pointer could not
  // show. The later background removes its whole object and the first keeps the instance.
  engine::Ref<engine::GameObject> copy(second->gameObject());
  second->gameObject()->AddComponent<CanvasBackground>();
  host.Step();
  EXPECT_EQ(CanvasBackground::instance.Get(), background);
  EXPECT_EQ(first->worldCamera(), camera);
  EXPECT_EQ(first->eventCamera(), camera);
  EXPECT_FALSE(copy.Get());
}

}  // namespace
