/*
 * Drives a headless host with key events and checks the touches that come out of them. A key event
 * is queued on the host, Step runs one frame, and only then is the pointer state read back through
 * Input. The left-hand keys steer one finger and the right-hand keys another, each over three
 * lanes of its half of the screen. The last case checks the application calls that the same host
 * records.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/input/Input.h"
#include "engine/input/KeyboardFingers.h"
#include "platform/headless/HeadlessHost.h"

using engine::Input;
using engine::KeyboardFingers;
using engine::KeyCode;

namespace {

// Fetches KeyboardFingers from the engine before any key is sent. Each lane is a sixth of the
// width, 180 pixels here, and a finger lands on its centre, so the first is at 90.
struct Fingers {
  platform::HeadlessHost host;  // 1080x1920: lanes at 90, 270, 450 and 630, 810, 990
  Fingers() { host.engine().Get<KeyboardFingers>(); }
  bool Down(int id) { return Input::Instance().IsPointerDown(id); }
  float X(int id) { return Input::Instance().PointerPosition(id).x; }
};

}  // namespace

TEST(KeyboardFingers, HoldingSThenDMovesTheLeftFingerRightAndReleasingLiftsIt) {
  Fingers f;
  f.host.KeyDown(KeyCode::S);
  f.host.Step();
  ASSERT_TRUE(f.Down(KeyboardFingers::kLeftPointerId));
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kLeftPointerId), 270);
  EXPECT_FLOAT_EQ(Input::Instance().PointerPosition(KeyboardFingers::kLeftPointerId).y, 1920 * 0.25f);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began) << "the finger lands in the frame of the key";

  // S is still held, so the newer key wins and the same finger slides instead of a second one
  // landing.
  f.host.KeyDown(KeyCode::D);
  f.host.Step();
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kLeftPointerId), 450);
  EXPECT_EQ(Input::touchCount(), 1) << "one finger per half";
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);

  // Letting go of the newer key goes back to the lane still held.
  f.host.KeyUp(KeyCode::D);
  f.host.Step();
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kLeftPointerId), 270);

  f.host.KeyUp(KeyCode::S);
  f.host.Step();
  EXPECT_FALSE(f.Down(KeyboardFingers::kLeftPointerId));
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  // An ended touch still counts in the frame that reports it and is gone one step later.
  f.host.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(KeyboardFingers, BothHalvesHoldTheirOwnFinger) {
  Fingers f;
  f.host.KeyDown(KeyCode::A);
  f.host.KeyDown(KeyCode::L);
  f.host.Step();
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kLeftPointerId), 90);
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kRightPointerId), 990);
  // L stays down, yet J takes the right finger to 630 as the newer key. Lanes count within their
  // half, so lane(1) is 0 there.
  f.host.KeyDown(KeyCode::J);
  f.host.KeyUp(KeyCode::A);
  f.host.Step();
  EXPECT_FALSE(f.Down(KeyboardFingers::kLeftPointerId));
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kRightPointerId), 630);
  EXPECT_EQ(engine::KeyboardFingers::Instance().lane(1), 0);
}

// Down and up both arrive before the step, so a reader that looked only at the final key state
// would miss the tap.
TEST(KeyboardFingers, AKeyTappedWithinOneFrameTouchesForThatFrame) {
  Fingers f;
  f.host.KeyDown(KeyCode::K);
  f.host.KeyUp(KeyCode::K);
  f.host.Step();
  EXPECT_TRUE(f.Down(KeyboardFingers::kRightPointerId));
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kRightPointerId), 810);
  f.host.Step();
  EXPECT_FALSE(f.Down(KeyboardFingers::kRightPointerId));
}

TEST(KeyboardFingers, LanesFollowTheScreenAndDisablingLiftsTheFingers) {
  Fingers f;
  f.host.SetScreenSize(600, 1000);
  f.host.KeyDown(KeyCode::D);
  f.host.Step();
  // At 600 pixels wide a lane is 100, and the third centre is at 2.5 * 100 = 250.
  EXPECT_FLOAT_EQ(f.X(KeyboardFingers::kLeftPointerId), 250);
  KeyboardFingers::Instance().SetEnabled(false);
  // Disabling lifts the finger at once, without a step, and the D still held does not bring it
  // back in the next frame.
  EXPECT_FALSE(f.Down(KeyboardFingers::kLeftPointerId));
  f.host.Step();
  EXPECT_FALSE(f.Down(KeyboardFingers::kLeftPointerId));
}

TEST(ApplicationCalls, HeadlessHostRecordsThem) {
  platform::HeadlessHost host;
  EXPECT_TRUE(engine::Application::OpenURL("https://example.org/store"));
  engine::Application::SetClipboard("copied");
  EXPECT_EQ(engine::Application::clipboard(), "copied");
  EXPECT_EQ(host.application().openedUrls, std::vector<std::string>{"https://example.org/store"});
  EXPECT_EQ(engine::Application::platform(), "Linux");
  // Quitting only raises a request on the engine, so the test can go on and read it.
  engine::Application::Quit();
  EXPECT_TRUE(host.engine().quitRequested());
}
