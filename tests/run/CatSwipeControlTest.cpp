/*
 * Sends simulated fingers to the two steering halves and checks which finger holds a side and what
 * the press, move and lift events carry. The fixture splits a canvas at the middle, links the two
 * areas to each other and records the static events in lists that the tests read. Each pointer
 * helper posts one input and steps the host once, so expectations run after a frame has handled
 * it. The last two tests leave those lists alone and check the canvas scale formula and how
 * InputManager assigns touches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "run/CatSwipeControl.h"
#include "run/InputManager.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/base/CanvasUtil.h"

using Swipe = CatSwipeControl;

namespace {

// Both halves of a 1080x1920 screen, each an invisible raycast target with its steering area.
class SteeringTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* canvas = uitest::MakeCanvas();
    left = MakeHalf("LeftArea", canvas->gameObject(), {0, 0}, {0.5f, 1}, Swipe::SwipeType::LEFT);
    right = MakeHalf("RightArea", canvas->gameObject(), {0.5f, 0}, {1, 1}, Swipe::SwipeType::RIGHT);
    // Linked only after both halves exist, since each needs a reference to the other.
    left->otherSwipe = engine::Ref<Swipe>(right);
    right->otherSwipe = engine::Ref<Swipe>(left);
    // The events are static and shared by both halves, so the recorded text is what tells the
    // sides apart.
    Swipe::OnPointerLeftDown.Add([this] { events.push_back("LeftDown"); });
    Swipe::OnPointerLeftUp.Add([this] { events.push_back("LeftUp"); });
    Swipe::OnPointerRightDown.Add([this] { events.push_back("RightDown"); });
    Swipe::OnPointerRightUp.Add([this] { events.push_back("RightUp"); });
    Swipe::OnPointerLeftMove.Add([this](engine::Vector2 d) { leftMoves.push_back(d); });
    Swipe::OnPointerRightMove.Add([this](engine::Vector2 d) { rightMoves.push_back(d); });
    host->Step();
  }

  Swipe* MakeHalf(const std::string& name, engine::GameObject* parent, engine::Vector2 min, engine::Vector2 max,
                  Swipe::SwipeType type) {
    auto* image = uitest::MakeImage(name, parent, min, max, {0, 0}, {0, 0}, engine::Color{0, 0, 0, 0});
    // The side is set before the area wakes, as a scene would have it.
    image->gameObject()->SetActive(false);
    auto* swipe = image->gameObject()->AddComponent<Swipe>();
    swipe->swipeType = type;
    image->gameObject()->SetActive(true);
    return swipe;
  }

  void Down(int id, engine::Vector2 p) {
    host->PointerDown(id, p);
    host->Step();
  }
  void Move(int id, engine::Vector2 p) {
    host->PointerMove(id, p);
    host->Step();
  }
  void Up(int id, engine::Vector2 p) {
    host->PointerUp(id, p);
    host->Step();
  }

  Swipe* left = nullptr;
  Swipe* right = nullptr;
  std::vector<std::string> events;
  std::vector<engine::Vector2> leftMoves, rightMoves;
};

TEST_F(SteeringTest, OnlyTheFirstFingerOnASideHoldsAndSteersIt) {
  Down(0, {300, 500});
  Down(1, {200, 900});
  // Both presses are announced, but the second does not take over the hold: the registered id
  // stays 0.
  EXPECT_EQ(events, (std::vector<std::string>{"LeftDown", "LeftDown"}));
  EXPECT_EQ(left->registeredPointerID, 0);

  Move(1, {260, 900});
  // Finger 1 moved 60 pixels on the same side, yet nothing is sent because finger 0 holds it.
  EXPECT_TRUE(leftMoves.empty());
  Move(0, {330, 500});
  ASSERT_EQ(leftMoves.size(), 1u);
  // The drag is the distance from the press: 330 - 300 = 30.
  EXPECT_FLOAT_EQ(leftMoves[0].x, 30.0f);

  Up(1, {260, 900});
  // Lifting the finger that does not hold the side raises no event and leaves the stored touch in
  // place. Only the holder's lift clears both the touch and the registered id.
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(Swipe::leftTouch.has_value());
  Up(0, {330, 500});
  EXPECT_EQ(events.back(), "LeftUp");
  EXPECT_FALSE(Swipe::leftTouch.has_value());
  EXPECT_EQ(left->registeredPointerID, Swipe::UnPressedID);
}

TEST_F(SteeringTest, EachHalfHasItsOwnFinger) {
  Down(0, {300, 500});
  Down(1, {800, 500});
  EXPECT_EQ(left->registeredPointerID, 0);
  EXPECT_EQ(right->registeredPointerID, 1);
  Move(1, {700, 520});
  ASSERT_EQ(rightMoves.size(), 1u);
  // The sign gives the direction: 700 - 800 = -100, a move to the left.
  EXPECT_FLOAT_EQ(rightMoves[0].x, -100.0f);
  EXPECT_TRUE(leftMoves.empty());
  // A finger that crosses the middle still steers the side it pressed.
  Move(0, {600, 500});
  ASSERT_EQ(leftMoves.size(), 1u);
  // x = 600 is past the middle at 540, and the whole 600 - 300 still goes to the left side.
  EXPECT_FLOAT_EQ(leftMoves[0].x, 300.0f);
}

TEST_F(SteeringTest, DragsAreSentInReferenceCanvasUnits) {
  // The factor multiplies screen pixels, so the 40 pixel move below arrives as 40 * 0.5 = 20.
  CanvasUtil::scaleFactor = 0.5f;
  Down(0, {300, 500});
  Move(0, {340, 500});
  ASSERT_EQ(leftMoves.size(), 1u);
  EXPECT_FLOAT_EQ(leftMoves[0].x, 20.0f);
}

TEST_F(SteeringTest, SmallMovementsSteerWithoutADragThreshold) {
  Down(0, {300, 500});
  // Three pixels must arrive whole, neither held back nor reduced by a starting distance.
  Move(0, {303, 500});
  ASSERT_EQ(leftMoves.size(), 1u);
  EXPECT_FLOAT_EQ(leftMoves[0].x, 3.0f);
}

TEST_F(SteeringTest, SpotlightBlocksPressesAndDragsButNotLifts) {
  Swipe::OnTutorialShow();
  Down(0, {300, 500});
  Move(0, {360, 500});
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(leftMoves.empty());
  Swipe::OnTutorialHide();
  // The press came while blocked, so no finger holds the side; its lift still releases it.
  Up(0, {360, 500});
  // A LeftUp arrives here with no LeftDown before it, so listeners have to cope with a lift that
  // has no matching press.
  EXPECT_EQ(events, std::vector<std::string>{"LeftUp"});
  EXPECT_FALSE(Swipe::leftTouch.has_value());
}

TEST_F(SteeringTest, DiagnosticTellsTapsFromSwipesOverTheCatInPreparationStates) {
  auto* machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
  // The field is set by hand and the event is raised separately below, so code that reads the
  // state and code that waits for the change both see Home.
  machine->gameState = StatesManager::GameState::Home;
  auto* rect = uitest::MakeRect("CatRect", left->gameObject(), {0, 0}, {0, 0}, {300, 500}, {100, 100});
  left->catInteractionRect = engine::Ref<engine::RectTransform>(rect);
  StatesManager::OnGameStateChanged.Invoke(StatesManager::GameState::Home);
  EXPECT_TRUE(left->checkInteraction);
  Down(0, {300, 500});
  Up(0, {300, 500});
  // Press and lift at the same point add up to a sum of 0, under the required 100, so this is a
  // tap.
  EXPECT_TRUE(host->log().Contains("Tap event. sum 0, required 100 to Vuot event"));
  Down(0, {100, 500});
  Move(0, {300, 500});
  Up(0, {300, 500});
  // Moving from x = 100 to x = 300 gives a sum of 200, which passes 100 and makes it a swipe.
  EXPECT_TRUE(host->log().Contains("Vuot event, vuot qua nhan vat. Sum 200, required 100 to Vuot event"));
  // Placing the rectangle over the cat needs the cat, which this scene lacks.
  host->StepSeconds(0.3);
  EXPECT_TRUE(host->log().Contains("Cat transform is null"));
}

TEST_F(SteeringTest, CanvasUtilMatchesTallScreensByWidth) {
  struct Case {
    float w, h, factor;
  };
  // The factor is the 1080x1920 reference divided by the screen. Tall screens use the width: 720
  // wide gives 1080 / 720 = 1.5. The wider 1440x1920 uses the height instead, 1920 / 1920 = 1,
  // where its width would have given 0.75.
  for (const Case& c : {Case{1080, 1920, 1.0f}, Case{540, 960, 2.0f}, Case{1080, 2400, 1.0f}, Case{1440, 1920, 1.0f},
                        Case{720, 1920, 1.5f}}) {
    EXPECT_FLOAT_EQ(CanvasUtil::ComputeScaleFactor(c.w, c.h), c.factor) << c.w << "x" << c.h;
  }
}

TEST_F(SteeringTest, InputManagerAssignsTouchesByHalf) {
  auto* manager = engine::GameObject::Create("Input")->AddComponent<InputManager>();
  manager->newMovement = true;
  // The right half is pressed first, with ids that do not start at 0, so neither press order nor
  // finger number can pass for the side.
  Down(3, {800, 400});
  EXPECT_EQ(manager->rightCatTouch->fingerId, 3);
  EXPECT_FALSE(manager->leftCatTouch.has_value());
  Down(4, {200, 400});
  EXPECT_EQ(manager->leftCatTouch->fingerId, 4);
  Up(3, {800, 400});
  host->Step();
  EXPECT_FALSE(manager->rightCatTouch.has_value());
  EXPECT_EQ(manager->leftCatTouch->fingerId, 4);
  // A second manager gives way to the first.
  engine::GameObject::Create("Input2")->AddComponent<InputManager>();
  host->Step();
  EXPECT_EQ(InputManager::instance.Get(), manager);
  // The lookup by name shows that the second manager's whole object is gone, not just its
  // component.
  EXPECT_EQ(engine::GameObject::Find("Input2"), nullptr);
}

}  // namespace
