/*
 * Sends pointer input through the host to a SwipeControl and checks how it sorts each touch into a
 * tap, a slow drag or a flick. The fixture's callbacks write the outcomes to events, the drag
 * distances to moves and the tap points to clicks, and the tests compare these in order. Down,
 * Move and Up each step the host once, so a touch is spread over frames and the size of its last
 * step is well defined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/screens/SwipeControl.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Image.h"
#include "shell/GameSystem.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/audio/AudioTestKit.h"
#include "ui/audio/SoundManager.h"

using engine::Vector2;

namespace {

// A swipe area over the whole 1080x1920 screen that writes down what it reports.
class SwipeControlTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject::Create("GameSystem")->AddComponent<GameSystem>();
    sounds = SoundManager::Build();
    auto* canvas = uitest::MakeCanvas();
    // The image has zero alpha: it is there to receive the pointer, not to be seen.
    auto* area =
        uitest::MakeImage("Swipe", canvas->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color{0, 0, 0, 0});
    swipe = area->gameObject()->AddComponent<SwipeControl>();
    // Two separate clips, so a test can tell by the last one played which outcome made the sound.
    swipe->clickSound = audiotest::Clip("click", 0.05);
    swipe->swipeSound = audiotest::Clip("swoosh", 0.05);
    // Distances go to their own list, which keeps the event sequences short and exact.
    swipe->onMove.Add([this](float d) { moves.push_back(d); });
    swipe->onStart.Add([this] { events.push_back("start"); });
    swipe->onStop.Add([this] { events.push_back("stop"); });
    swipe->onSwipeLeft.Add([this] { events.push_back("left"); });
    swipe->onSwipeRight.Add([this] { events.push_back("right"); });
    swipe->onClick.Add([this](Vector2 p) {
      events.push_back("click");
      clicks.push_back(p);
    });
    swipe->SetEnabled(true);
    host->Step();
  }

  void Down(Vector2 p, int id = 0) {
    host->PointerDown(id, p);
    host->Step();
  }
  void Move(Vector2 p, int id = 0) {
    host->PointerMove(id, p);
    host->Step();
  }
  void Up(Vector2 p, int id = 0) {
    host->PointerUp(id, p);
    host->Step();
  }
  const std::shared_ptr<engine::AudioClip>& LastSound() const { return sounds->audioSource->lastOneShotClip(); }
  int Sounds() const { return sounds->audioSource->oneShotCount(); }

  SoundManager* sounds = nullptr;
  SwipeControl* swipe = nullptr;
  std::vector<std::string> events;
  std::vector<float> moves;
  std::vector<Vector2> clicks;
};

TEST_F(SwipeControlTest, ATapReportsTheDownPointWithTheClickSound) {
  Down({400, 900});
  // The pointer drifts by (2, 3), about 3.6 pixels, and this still counts as a tap. The point
  // reported is where the finger went down, not where it was lifted.
  Move({402, 903});
  Up({402, 903});
  EXPECT_EQ(events, (std::vector<std::string>{"start", "click"}));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (Vector2{400, 900}));
  EXPECT_EQ(LastSound(), swipe->clickSound);
  EXPECT_FALSE(swipe->IsTracking());
}

TEST_F(SwipeControlTest, ASlowDragEndsInAStopAfterAMoveForEveryStep) {
  Down({100, 900});
  // Moves to 160, 218, 276 and 334. The reported values are distances from the down point at 100,
  // not from the previous position: 60, 118, 176, 234, then 290 and 300.
  for (float x = 160; x <= 340; x += 58) Move({x, 900});
  Move({390, 900});
  Move({400, 900});
  const int before = Sounds();
  // The drag covers 300 pixels, but its last step is only 10, so it ends in a stop and plays no
  // sound.
  Up({400, 900});
  EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(moves, (std::vector<float>{60, 118, 176, 234, 290, 300}));
  EXPECT_EQ(Sounds(), before);
}

TEST_F(SwipeControlTest, TheLastStepDecidesAFlick) {
  struct Case {
    float lastStep;
    const char* outcome;
    const char* logged;
  };
  // The limits are not symmetric: 50 to the right is already a flick, while to the left 50 is
  // still a stop and 51 is needed.
  const Case cases[] = {{50, "right", "onSwipeRight: delta=(50.00, 0.00)"},
                        {49, "stop", nullptr},
                        {-50, "stop", nullptr},
                        {-51, "left", "onSwipeLeft: delta=(-51.00, 0.00)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastStep);
    events.clear();
    engine::Log::Capture log;
    Down({540, 900});
    Move({540 + 3 * c.lastStep, 900});
    // The last move is one step long, for example from 690 to 740 for a step of 50. The release
    // comes at the same point and must not reset that step to zero.
    Move({540 + 4 * c.lastStep, 900});
    Up({540 + 4 * c.lastStep, 900});
    EXPECT_EQ(events, (std::vector<std::string>{"start", c.outcome}));
    if (c.logged) {
      EXPECT_TRUE(log.Contains(engine::Log::Level::Error, c.logged));
      EXPECT_EQ(LastSound(), swipe->swipeSound);
    } else {
      EXPECT_FALSE(log.Contains("onSwipe"));
    }
  }
}

TEST_F(SwipeControlTest, AReleaseFivePixelsAwayIsNoTap) {
  Down({500, 900});
  Move({505, 900});
  // Five pixels is too far for a tap, and a last step of 5 is too short for a flick, so a stop
  // remains.
  Up({505, 900});
  EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(SwipeControlTest, ASecondFingerIsIgnoredUntilItsReleaseEndsTheTracking) {
  Down({300, 900}, 0);
  Down({800, 600}, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_EQ(swipe->pointerId, 0);
  EXPECT_EQ(swipe->startPosition, (Vector2{300, 900}));
  // The second finger's press was ignored, but its release still ends the tracking and brings one
  // closing event, which makes two with the start.
  Up({800, 600}, 1);
  EXPECT_FALSE(swipe->IsTracking());
  EXPECT_EQ(events.size(), 2u);
  // The first finger's release now finds nothing tracked.
  Up({300, 900}, 0);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(SwipeControlTest, OffItReportsNothing) {
  swipe->SetEnabled(false);
  Down({300, 900});
  Move({500, 900});
  Up({500, 900});
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(moves.empty());
}

// A page switch mid-drag turns the control off; the next touch must start afresh.
TEST_F(SwipeControlTest, TurningItOffMidDragDropsThePointer) {
  Down({300, 900});
  Move({350, 900});
  swipe->SetEnabled(false);
  EXPECT_FALSE(swipe->IsTracking());
  // The release arrives while the control is off. Tracking has already been dropped by then, so
  // the control doesn't depend on seeing it.
  Up({350, 900});
  swipe->SetEnabled(true);
  events.clear();
  moves.clear();
  // A different pointer id is taken up at once, and the move is measured from its own down point:
  // 720 - 700 = 20, with nothing left over from the touch at 300.
  Down({700, 500}, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  Move({720, 500}, 3);
  EXPECT_EQ(moves, (std::vector<float>{20}));
}

}  // namespace
