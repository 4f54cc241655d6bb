/*
 * Checks how the two cats are steered, first by driving CatMovement directly and then through
 * simulated fingers and keys. The first fixture raises game state events by hand, writes targetX
 * or calls the pointer methods, and steps the host until the position has caught up. The second
 * adds a canvas with two half-screen touch areas, so a finger's pixels travel through
 * CatSwipeControl to the cat of that side. Cats get their fields while inactive, and finger
 * movement counts only once Playing has been raised and a pointer is down.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/KeyboardFingers.h"
#include "engine/ui/Image.h"
#include "run/CatMovement.h"
#include "run/CatSwipeControl.h"
#include "run/ICharacterFacing.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

namespace {

// Derives from engine::Component so that characterAnimation can hold it, and from ICharacterFacing
// so that the cat can turn it.
class FakeAnimator : public engine::Component, public ICharacterFacing {
 public:
  void SetDirection(float xScale) override {
    direction = xScale > 0 ? 1 : -1;
    // Counts calls, not changes of side, so a repeated call with the same direction shows up too.
    ++flips;
  }
  bool IsTurnRight() const override { return direction > 0; }
  int direction = 1;
  int flips = 0;
};

// Two cats at x -2.5 and 2.5, the middle of their lanes. There are no touch areas here, so tests
// call the pointer methods themselves.
class CatMovementTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject::Create("Tuning")->AddComponent<GameplaySceneTesterSetting>();
    leftCat = MakeCat("LeftCat", true, -2.5f);
    rightCat = MakeCat("RightCat", false, 2.5f);
    host->Step();
  }

  // Fields are set before the cat wakes, as a scene would have them.
  CatMovement* MakeCat(const std::string& name, bool isLeft, float x, engine::GameObject* parent = nullptr,
                       engine::GameObject* basket = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    go->SetActive(false);
    go->transform().SetPosition({x, -3, 0});
    auto* cat = go->AddComponent<CatMovement>();
    cat->isLeft = isLeft;
    // The target equals the starting x; with another value the cat would glide off in the first
    // frames.
    cat->targetX = x;
    cat->basket = engine::Ref<engine::GameObject>(basket);
    go->SetActive(true);
    return cat;
  }

  // Raises only the event. Listeners react inside the call, before the next frame.
  void Enter(GameState s) { StatesManager::OnGameStateChanged.Invoke(s); }
  // A cat halves its gap per frame, so even 30 frames shrink a gap of 1.65 to almost nothing.
  void Settle(int frames = 120) { host->Step(frames); }

  CatMovement* leftCat = nullptr;
  CatMovement* rightCat = nullptr;
};

// The ranges reach 0.825 to either side of the home x: -2.5 - 0.825 = -3.325 and -2.5 + 0.825 =
// -1.675, mirrored for the right cat. Asking for 100 either way must end on the limit of that
// side.
TEST_F(CatMovementTest, TargetsStayWithinTheLaneLimits) {
  EXPECT_FLOAT_EQ(leftCat->leftLimit, -3.325f);
  EXPECT_FLOAT_EQ(leftCat->rightLimit, -1.675f);
  EXPECT_FLOAT_EQ(rightCat->leftLimit, 1.675f);
  EXPECT_FLOAT_EQ(rightCat->rightLimit, 3.325f);
  struct Case {
    CatMovement* cat;
    float asked, reached;
  };
  for (const Case& c : {Case{leftCat, -100, -3.325f}, Case{leftCat, 100, -1.675f}, Case{rightCat, -100, 1.675f},
                        Case{rightCat, 100, 3.325f}}) {
    c.cat->targetX = c.asked;
    Settle();
    EXPECT_NEAR(c.cat->GetPositionX(), c.reached, 1e-4) << c.cat->name() << " asked " << c.asked;
  }
}

// A ratioScale of 1.2 shifts both ranges 0.2 away from the middle, -3.325 to -3.525 for example,
// while their width stays 1.65. The limits follow when the settings event is raised, so ratioScale
// has to be written first.
TEST_F(CatMovementTest, WideScreensMoveTheRangesApart) {
  GameSystem::ratioScale = 1.2f;
  GameplaySceneTesterSetting::OnSettingUpdate.Invoke();
  EXPECT_NEAR(leftCat->leftLimit, -3.525f, 1e-5);
  EXPECT_NEAR(leftCat->rightLimit, -1.875f, 1e-5);
  EXPECT_NEAR(rightCat->leftLimit, 1.875f, 1e-5);
  EXPECT_NEAR(rightCat->rightLimit, 3.525f, 1e-5);
}

TEST_F(CatMovementTest, GameStatesParkTheCats) {
  struct Case {
    GameState state;
    float left, right;
  };
  const Case cases[] = {
      {GameState::Complete, -3.0f, 3.0f},
      {GameState::Home, -2.5f, 2.5f},
      {GameState::Failed, -3.0f, 3.0f},
      {GameState::Continue, -2.5f, 2.5f},
      {GameState::ShowRevive, -3.325f, 3.2f},  // the left parking x lies beyond its
                                               // limit
      {GameState::Restart, -2.5f, 2.5f},
      {GameState::Revive, -2.5f, 2.5f},
  };
  // The rows share the same two cats, so a row starts where the one before left them: Complete
  // sends them out to 3.0 and Home has to bring them back to 2.5.
  for (const Case& c : cases) {
    Enter(c.state);
    Settle();
    EXPECT_NEAR(leftCat->GetPositionX(), c.left, 1e-4) << ToText(c.state);
    EXPECT_NEAR(rightCat->GetPositionX(), c.right, 1e-4) << ToText(c.state);
    EXPECT_FALSE(leftCat->isCheckingMovement);
  }
}

TEST_F(CatMovementTest, HalfTheDistanceEachFrameAtSixtyAndTheSameOverTimeAtAnyRate) {
  leftCat->targetX = -1.675f;
  host->StepWith(1.0 / 60.0);
  // One frame closes half of the 0.825 gap, which takes the cat from -2.5 to -2.0875.
  EXPECT_NEAR(leftCat->GetPositionX(), -2.5f + 0.5f * 0.825f, 1e-5);

  std::vector<float> reached;
  for (double fps : {30.0, 60.0, 240.0}) {
    leftCat->SetPositionX(-3.325f);
    leftCat->targetX = -1.675f;
    // This runs 3, 6 and 24 frames. To end at the same x, the share of the gap closed per frame
    // must depend on its length: 3/4 at 30 frames a second, 1/2 at 60 and about 0.16 at 240.
    host->StepWith(1.0 / fps, static_cast<int>(fps / 10));  // a tenth of a second
    reached.push_back(leftCat->GetPositionX());
  }
  EXPECT_NEAR(reached[0], reached[1], 1e-4);
  EXPECT_NEAR(reached[2], reached[1], 1e-4);
}

TEST_F(CatMovementTest, StoppedTimeStopsTheCats) {
  // Frames still run at time scale 0 but carry no game time. The targets outlast the stop, so the
  // left cat reaches its own once the scale is 1 again.
  engine::Time::SetTimeScale(0.0f);
  leftCat->targetX = -1.675f;
  rightCat->targetX = 3.325f;
  Settle(30);
  EXPECT_FLOAT_EQ(leftCat->GetPositionX(), -2.5f);
  EXPECT_FLOAT_EQ(rightCat->GetPositionX(), 2.5f);
  engine::Time::SetTimeScale(1.0f);
  Settle(30);
  EXPECT_NEAR(leftCat->GetPositionX(), -1.675f, 1e-4);
}

TEST_F(CatMovementTest, FingerMovementRaisesTheTargetBySensitivity) {
  // At sensitivity 2.0, a move of 10 px is worth 10 * 2.0 * 0.0062 = 0.124 world units, 0.0062
  // being convertFactor.
  GameplaySceneTesterSetting::instance->SetTouchSensitivity(2.0f);
  leftCat->OnPointerMove({10, 0});
  EXPECT_FLOAT_EQ(leftCat->targetX, -2.5f);  // not playing, not held
  Enter(GameState::Playing);
  leftCat->OnPointerMove({10, 0});
  EXPECT_FLOAT_EQ(leftCat->targetX, -2.5f);  // not held
  leftCat->OnPointerDown();
  // The 40 px in y must not affect the target.
  leftCat->OnPointerMove({10, 40});
  EXPECT_NEAR(leftCat->targetX, -2.5f + 0.124f, 1e-6);
  leftCat->OnPointerUp();
  leftCat->OnPointerMove({10, 0});
  EXPECT_NEAR(leftCat->targetX, -2.5f + 0.124f, 1e-6);
}

TEST_F(CatMovementTest, FrameMovementIsMeasuredInWorldSpace) {
  auto* holder = engine::GameObject::Create("Holder");
  // With the parent at x 1, the cat's local and world x differ by 1, and that offset must not leak
  // into the frame's movement.
  holder->transform().SetPosition({1, 0, 0});
  CatMovement* cat = MakeCat("Nested", true, -2.5f, holder);
  host->Step();
  Enter(GameState::Playing);
  cat->targetX = -1.675f;
  const float before = cat->GetPositionX();
  host->Step();
  EXPECT_NEAR(cat->DeltaMoveWorldPosX(), cat->GetPositionX() - before, 1e-5);
  // A host step lasts 1/60 s, so speed is the frame's movement times 60.
  EXPECT_NEAR(cat->MoveSpeedX(), cat->DeltaMoveWorldPosX() * 60.0f, 1e-3);
  Enter(GameState::Paused);
  host->Step();
  EXPECT_FLOAT_EQ(cat->DeltaMoveWorldPosX(), 0.0f);
}

TEST_F(CatMovementTest, TurnsOnlyAfterTravellingTheTurnDistance) {
  auto* animator = leftCat->gameObject()->AddComponent<FakeAnimator>();
  leftCat->characterAnimation = engine::Ref<engine::Component>(animator);
  Enter(GameState::Playing);
  leftCat->OnPointerDown();
  leftCat->SetPositionX(-2.0f);
  // Position and target share one x, so no leftover glide shifts the reversal point.
  leftCat->targetX = -2.0f;
  leftCat->OnPointerMove({-1, 0});  // reverses here: x -2.0 is the reversal point
  // Replaces the target that the 1 px move produced, so the travel does not depend on the
  // sensitivity.
  leftCat->targetX = -2.09f;
  Settle(30);
  EXPECT_TRUE(animator->IsTurnRight());
  EXPECT_TRUE(leftCat->IsMovingPositive());
  leftCat->targetX = -2.2f;
  Settle(30);
  EXPECT_FALSE(animator->IsTurnRight());
  EXPECT_FALSE(leftCat->IsMovingPositive());
  // The event turns the cat at once, without a frame or any travel.
  Enter(GameState::Complete);
  EXPECT_TRUE(animator->IsTurnRight());  // the left cat faces the middle
}

TEST_F(CatMovementTest, BasketPopsInOnceAndHidesOnMissAndSongEnd) {
  auto* holder = engine::GameObject::Create("BasketHolder");
  auto* basket = engine::GameObject::Create("Basket", holder);
  // Set before the cat wakes, this scale of 2 is the full size that the pop-in has to reach.
  basket->transform().SetLocalScale({2, 2, 1});
  CatMovement* cat = MakeCat("WithBasket", true, -2.5f, nullptr, basket);
  EXPECT_FALSE(basket->activeSelf());
  cat->EnableBasket();
  host->Step(3);
  const float midway = basket->transform().localScale().x;
  EXPECT_GT(midway, 0.0f);
  cat->EnableBasket();  // already shown: no new pop-in from scale 0
  EXPECT_FLOAT_EQ(basket->transform().localScale().x, midway);
  Settle(30);
  EXPECT_NEAR(basket->transform().localScale().x, 2.0f, 1e-4);
  Enter(GameState::Missed);
  EXPECT_FALSE(cat->IsBasketShown());
}

// A target written during MoveTo is ignored. The move is still running at 0.3 s and over by 0.9 s.
// It must leave targetX at the place reached, or the cat would glide off to -1.675 once enabled
// again.
TEST_F(CatMovementTest, ScriptedMoveIgnoresTheFingerUntilItEnds) {
  Enter(GameState::Playing);
  leftCat->MoveTo(-3.0f);
  leftCat->targetX = -1.675f;
  host->StepSeconds(0.3);
  EXPECT_FALSE(leftCat->isEnabled);
  host->StepSeconds(0.6);
  EXPECT_TRUE(leftCat->isEnabled);
  EXPECT_NEAR(leftCat->GetPositionX(), -3.0f, 1e-3);
  EXPECT_FLOAT_EQ(leftCat->targetX, -3.0f);
}

// The whole path: the window's pointers or the desktop's keys, through the canvas, to the cats.
class SteeringEndToEndTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The key fingers must take their turn before the UI reads the frame's pointers.
    host->engine().Get<engine::KeyboardFingers>();
    engine::GameObject::Create("Tuning")->AddComponent<GameplaySceneTesterSetting>();
    auto* canvas = uitest::MakeCanvas();
    auto* l = Half("LeftArea", canvas->gameObject(), {0, 0}, {0.5f, 1}, CatSwipeControl::SwipeType::LEFT);
    auto* r = Half("RightArea", canvas->gameObject(), {0.5f, 0}, {1, 1}, CatSwipeControl::SwipeType::RIGHT);
    l->otherSwipe = engine::Ref<CatSwipeControl>(r);
    r->otherSwipe = engine::Ref<CatSwipeControl>(l);
    for (bool isLeft : {true, false}) {
      auto* go = engine::GameObject::Create(isLeft ? "LeftCat" : "RightCat");
      go->SetActive(false);
      go->transform().SetPosition({isLeft ? -2.5f : 2.5f, -3, 0});
      auto* cat = go->AddComponent<CatMovement>();
      cat->isLeft = isLeft;
      cat->targetX = isLeft ? -2.5f : 2.5f;
      go->SetActive(true);
      (isLeft ? leftCat : rightCat) = cat;
    }
    host->Step();
    // Raised after a frame, when the cats are already listening; without it they would ignore the
    // fingers.
    StatesManager::OnGameStateChanged.Invoke(GameState::Playing);
  }
  // Builds a fully transparent touch area between two anchors. The side is set while the object is
  // inactive, so the component wakes knowing it.
  CatSwipeControl* Half(const std::string& name, engine::GameObject* parent, engine::Vector2 min, engine::Vector2 max,
                        CatSwipeControl::SwipeType type) {
    auto* image = uitest::MakeImage(name, parent, min, max, {0, 0}, {0, 0}, engine::Color{0, 0, 0, 0});
    image->gameObject()->SetActive(false);
    auto* swipe = image->gameObject()->AddComponent<CatSwipeControl>();
    swipe->swipeType = type;
    image->gameObject()->SetActive(true);
    return swipe;
  }
  CatMovement* leftCat = nullptr;
  CatMovement* rightCat = nullptr;
};

TEST_F(SteeringEndToEndTest, FingersSteerTheirOwnCats) {
  host->PointerDown(0, {270, 480});
  host->PointerDown(1, {810, 480});
  host->Step();
  // 4 px at sensitivity 3.5 is 0.0868 world units, five times over.
  for (int i = 1; i <= 5; ++i) {
    host->PointerMove(0, {270.0f + 4.0f * i, 480});
    host->PointerMove(1, {810.0f - 4.0f * i, 480});
    host->Step();
  }
  // 20 * 3.5 * 0.0062 is 0.434, giving targets of -2.066 and 2.066. Both lie inside the lanes, so
  // no limit can hide a lost or doubled move.
  EXPECT_NEAR(leftCat->targetX, -2.5f + 20 * 3.5f * CatMovement::convertFactor, 1e-4);
  EXPECT_NEAR(rightCat->targetX, 2.5f - 20 * 3.5f * CatMovement::convertFactor, 1e-4);
  // The left finger travels 310 px, worth about 6.7 units, and the right one 190 px, worth about
  // 4.1, so both cats end on their inner limits. Though both fingers are now at the same spot,
  // they keep steering the cats they started with.
  host->PointerMove(0, {600, 480});
  host->PointerMove(1, {600, 480});
  host->Step(60);
  EXPECT_NEAR(leftCat->GetPositionX(), -1.675f, 1e-3);
  EXPECT_NEAR(rightCat->GetPositionX(), 1.675f, 1e-3);
  // A second finger on the held left half does not steer it.
  host->PointerDown(2, {100, 900});
  host->Step();
  // These 60 px would pull the left cat about 1.3 units back if finger 2 counted.
  host->PointerMove(2, {40, 900});
  host->Step(30);
  EXPECT_NEAR(leftCat->GetPositionX(), -1.675f, 1e-3);
}

TEST_F(SteeringEndToEndTest, KeyboardFingersSteerTheCats) {
  host->KeyDown(engine::KeyCode::A);
  host->KeyDown(engine::KeyCode::L);
  host->Step();
  EXPECT_TRUE(CatSwipeControl::leftTouch.has_value());
  EXPECT_TRUE(CatSwipeControl::rightTouch.has_value());
  // A to D moves the left finger two lanes (360 px) right; L to J the right one left.
  host->KeyDown(engine::KeyCode::D);
  host->KeyDown(engine::KeyCode::J);
  host->Step(60);
  EXPECT_NEAR(leftCat->GetPositionX(), -1.675f, 1e-3);
  EXPECT_NEAR(rightCat->GetPositionX(), 1.675f, 1e-3);
  // With A and D both up the left touch ends. L and J are still down, so the right cat keeps its
  // pointer.
  host->KeyUp(engine::KeyCode::A);
  host->KeyUp(engine::KeyCode::D);
  host->Step();
  EXPECT_FALSE(CatSwipeControl::leftTouch.has_value());
  EXPECT_FALSE(leftCat->isPointerValid);
  EXPECT_TRUE(rightCat->isPointerValid);
}

}  // namespace

// The cat has to use whatever characterAnimation holds at the moment of the turn. It turns left
// with the first animator, right with the second, and left again after the second is destroyed.
TEST_F(CatMovementTest, TurnsTheAnimatorItHoldsNowAfterTheAnimatorIsSwapped) {
  auto* first = leftCat->gameObject()->AddComponent<FakeAnimator>();
  leftCat->characterAnimation = engine::Ref<engine::Component>(first);
  Enter(GameState::Playing);
  leftCat->OnPointerDown();
  leftCat->SetPositionX(-2.0f);
  leftCat->targetX = -2.0f;
  leftCat->OnPointerMove({-1, 0});
  leftCat->targetX = -2.2f;
  Settle(30);
  ASSERT_FALSE(first->IsTurnRight());
  const int firstFlips = first->flips;
  auto* second = leftCat->gameObject()->AddComponent<FakeAnimator>();
  // Starts facing left like the cat, so that the turn to the right is a visible change.
  second->direction = -1;
  leftCat->characterAnimation = engine::Ref<engine::Component>(second);
  leftCat->OnPointerMove({1, 0});
  // Going back from about -2.2 to -2.0 is 0.2 of travel after the reversal, enough for a turn.
  leftCat->targetX = -2.0f;
  Settle(30);
  EXPECT_TRUE(second->IsTurnRight()) << "the animator held now turns";
  EXPECT_EQ(first->flips, firstFlips) << "the one let go is left alone";
  // A destroyed animator is not turned through a stale pointer; the cat keeps its own facing.
  engine::GameObject::Destroy(second);
  // Destroy was given the component and not the cat's object, so the cat keeps running. The frame
  // passes before the next reversal.
  Settle(1);
  leftCat->OnPointerMove({-1, 0});
  leftCat->targetX = -2.2f;
  Settle(30);
  EXPECT_FALSE(leftCat->IsMovingPositive());
  EXPECT_EQ(first->flips, firstFlips);
}
