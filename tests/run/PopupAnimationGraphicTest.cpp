/*
 * Exercises a popup figure that moves a basket bone to a requested start point and plays its
 * entrance and exit on three animation tracks. The placement arithmetic is checked alone through a
 * static call. Other tests call Show or Hide on a live popup, step the host's frames and read the
 * outcome from the bones, the tracks, the log and the two button objects. The last one checks
 * which skeleton a popup adopts. The fixture's positions supply the numbers the tests expect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "run/screens/PopupAnimationGraphic.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"

using engine::Vector3;

namespace {

// A popup figure: a basket bone 40 units right of the root and the four animations of an entrance.
const char* kPopupSkeleton = R"({
  "name": "popup",
  "bones": [{"name": "root"}, {"name": "basket", "parent": "root", "at": [40, 10]},
            {"name": "still", "parent": "root", "at": [0, 5]}],
  "slots": [],
  "animations": {
    "show": {"duration": 1.0}, "hide": {"duration": 0.5},
    "title": {"duration": 0.8}, "idle": {"duration": 2.0}
  }
})";

class PopupAnimationGraphicTest : public testsupport::GameTest {
 protected:
  // The base SetUp comes first because the final step uses its host. Path x 1 and basket x 5 lie 4
  // apart and the basket bone stands at x 40, so one skeleton unit is worth 4 / 40 = 0.1 scene
  // units in the tests that keep these positions.
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject::Create("GameSystem")->AddComponent<GameSystem>()->logLevel = LogLevel::Verbose;
    canvas = uitest::MakeCanvas();
    auto* rect = uitest::MakeRect("Popup", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    graphic = rect->gameObject()->AddComponent<engine::SkeletonGraphic>();
    graphic->SetSkeletonData(engine::SkeletonData::ParseQuiet(kPopupSkeleton, "popup.json").data);
    popup = rect->gameObject()->AddComponent<PopupAnimationGraphic>();
    popup->basketBone = "basket";
    popup->anim_Show_Popup = "show";
    popup->anim_Hide_Popup = "hide";
    popup->anim_ShowTitle = "title";
    popup->anim_CatIdle = "idle";
    path = engine::GameObject::Create("Path");
    basket = engine::GameObject::Create("Basket");
    path->transform().SetPosition({1, 2, 0});
    basket->transform().SetPosition({5, 2, 0});
    popup->pathTransform = engine::Ref<engine::Transform>(&path->transform());
    popup->basketTransform = engine::Ref<engine::Transform>(&basket->transform());
    close = engine::GameObject::Create("Close");
    buy = engine::GameObject::Create("Buy");
    // Both buttons start inactive, so a test that later finds them active knows the popup turned
    // them on.
    close->SetActive(false);
    buy->SetActive(false);
    popup->buttonClose = engine::Ref<engine::GameObject>(close);
    popup->buttonBuy = engine::Ref<engine::GameObject>(buy);
    host->Step();
  }

  // Callers dereference the result without a check, so the name has to be a bone of
  // kPopupSkeleton.
  engine::Bone* Bone(const char* name) { return graphic->skeleton()->FindBone(name); }

  engine::Canvas* canvas = nullptr;
  engine::SkeletonGraphic* graphic = nullptr;
  PopupAnimationGraphic* popup = nullptr;
  engine::GameObject* path = nullptr;
  engine::GameObject* basket = nullptr;
  engine::GameObject* close = nullptr;
  engine::GameObject* buy = nullptr;
};

TEST_F(PopupAnimationGraphicTest, TheStartPointIsScaledIntoSkeletonSpaceOrRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vector3 start;
    Vector3 path;
    float basketX;
    float boneX;
    bool placed;
    Vector3 expected;
  };
  // The scale is (basketX - path.x) / boneX, and the point is (start - path) / scale. The first
  // row gives (5 - 1) / 40 = 0.1, then (3 - 1) / 0.1 = 20 for x and (4 - 2) / 0.1 = 20 for y. A
  // bone at -40 turns the scale to -0.1, so a start left of the path still lands at +10. The
  // refused rows have a zero divisor, a zero scale or a NaN input.
  const Case cases[] = {
      {"one unit is ten", {3, 4, 0}, {1, 2, 0}, 5, 40, true, {20, 20, 0}},
      {"bone to the left", {0, 2, 0}, {1, 2, 0}, 5, -40, true, {10, 0, 0}},
      {"bone at x 0", {3, 4, 0}, {1, 2, 0}, 5, 0, false, {}},
      {"basket level with the path", {3, 4, 0}, {1, 2, 0}, 1, 40, false, {}},
      {"start not a number", {nan, 4, 0}, {1, 2, 0}, 5, 40, false, {}},
      {"basket not a number", {3, 4, 0}, {1, 2, 0}, nan, 40, false, {}},
  };
  for (const Case& c : cases) {
    // The -1 marks an output nobody wrote: a refused point has to leave the caller's value alone.
    Vector3 out{-1, -1, -1};
    EXPECT_EQ(PopupAnimationGraphic::SkeletonSpacePoint(c.start, c.path, c.basketX, c.boneX, out), c.placed) << c.name;
    if (c.placed) {
      EXPECT_NEAR(out.x, c.expected.x, 1e-4f) << c.name;
      EXPECT_NEAR(out.y, c.expected.y, 1e-4f) << c.name;
    } else {
      EXPECT_FLOAT_EQ(out.x, -1) << c.name;
    }
  }
}

TEST_F(PopupAnimationGraphicTest, ShowPutsTheBasketAtTheStartAndItStaysThereThroughTheFrames) {
  popup->Show({2, 3, 0});
  // Half a second stays inside the 1.0 s show animation, so the bone has to keep its place while
  // the animation is being applied. Its x tells the move, from 40 to 10; its y is 10 in the
  // skeleton as well.
  host->StepSeconds(0.5);
  // s = (5 - 1) / 40 = 0.1: the start's offset from the path, in skeleton units.
  EXPECT_NEAR(Bone("basket")->x, 10.0f, 1e-4f);
  EXPECT_NEAR(Bone("basket")->y, 10.0f, 1e-4f);
  // A bone that basketBone does not name keeps its own position.
  EXPECT_NEAR(Bone("still")->y, 5.0f, 1e-4f);
  EXPECT_NEAR(popup->skeletonSpacePoint.x, 10.0f, 1e-4f);
}

TEST_F(PopupAnimationGraphicTest, ABasketThatCannotBePlacedStaysAndTheEntranceStillPlays) {
  struct Case {
    const char* name;
    const char* bone;
    float basketX;
    const char* reason;
  };
  const Case cases[] = {{"missing bone", "lid", 5, "no bone"},
                        {"basket level with the path", "basket", 1, "cannot be placed"}};
  for (const Case& c : cases) {
    popup->basketBone = c.bone;
    basket->transform().SetPosition({c.basketX, 2, 0});
    // A fresh capture for each case makes the count below cover one Show and the frame after it,
    // so a message repeated by the frame would fail.
    engine::Log::Capture log;
    popup->Show({2, 3, 0});
    host->Step();
    EXPECT_EQ(log.Count("PopupAnimationGraphic:"), 1) << c.name;
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, c.reason)) << c.name;
    EXPECT_FLOAT_EQ(Bone("basket")->x, 40.0f) << c.name;
    EXPECT_FLOAT_EQ(Bone("basket")->y, 10.0f) << c.name;
    // A basket level with the path gives a scale of zero, and dividing by it would leave an
    // infinity or NaN here.
    EXPECT_TRUE(std::isfinite(popup->skeletonSpacePoint.x)) << c.name;
    ASSERT_TRUE(graphic->state()->GetCurrent(0)) << c.name;
    EXPECT_EQ(graphic->state()->GetCurrent(0)->animationName(), "show") << c.name;
  }
}

TEST_F(PopupAnimationGraphicTest, TheEntranceQueuesTitleAndIdleAndShowsTheButtonsAfterARealSecond) {
  popup->Show({2, 3, 0});
  auto* state = graphic->state();
  // All three tracks are checked before the lines below dereference them. The entrance plays on
  // track 0, the looping idle on track 1 and the title on track 2, the last two held back by their
  // delays.
  ASSERT_TRUE(state->GetCurrent(0) && state->GetCurrent(1) && state->GetCurrent(2));
  EXPECT_EQ(state->GetCurrent(0)->animationName(), "show");
  EXPECT_FALSE(state->GetCurrent(0)->loop);
  EXPECT_EQ(state->GetCurrent(2)->animationName(), "title");
  EXPECT_FLOAT_EQ(state->GetCurrent(2)->delay, 1.0f);
  EXPECT_EQ(state->GetCurrent(1)->animationName(), "idle");
  EXPECT_TRUE(state->GetCurrent(1)->loop);
  EXPECT_FLOAT_EQ(state->GetCurrent(1)->delay, 3.133f);

  // With scaled time frozen, only the real clock can bring the buttons: they are still away at 0.9
  // s and present at 1.1 s.
  engine::Time::SetTimeScale(0.0f);
  host->AdvanceRealTime(0.9);
  host->Step();
  EXPECT_FALSE(close->activeSelf());
  host->AdvanceRealTime(0.2);
  host->Step();
  EXPECT_TRUE(close->activeSelf());
  EXPECT_TRUE(buy->activeSelf());
}

TEST_F(PopupAnimationGraphicTest, HideEmptiesTheTracksAndAnEarlyHideKeepsTheButtonsAway) {
  popup->Show({2, 3, 0});
  host->StepSeconds(0.5);
  popup->Hide();
  auto* state = graphic->state();
  ASSERT_TRUE(state->GetCurrent(0));
  EXPECT_EQ(state->GetCurrent(0)->animationName(), "hide");
  EXPECT_FALSE(state->GetCurrent(1));
  EXPECT_FALSE(state->GetCurrent(2));
  // Together with the 0.5 s before Hide this makes 2 s, well past the second after which the
  // entrance would have shown the buttons.
  host->StepSeconds(1.5);
  EXPECT_FALSE(close->activeSelf());
  EXPECT_FALSE(buy->activeSelf());
}

TEST_F(PopupAnimationGraphicTest, ThePopupTakesTheSkeletonOfItsOwnObject) {
  // The fixture's own popup and skeleton share this canvas, so finding any skeleton there is not
  // enough. No frame is stepped either: the reference has to be set by the time AddComponent
  // returns.
  auto* rect = uitest::MakeRect("Other", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* own = rect->gameObject()->AddComponent<engine::SkeletonGraphic>();
  auto* other = rect->gameObject()->AddComponent<PopupAnimationGraphic>();
  EXPECT_EQ(other->skeletonAnimation.Get(), own);
}

}  // namespace
