/*
 * Checks the game clock and the input state as a headless host steps frames of a sixtieth of a
 * second. Time keeps a scaled and an unscaled clock, and the tests show which of them a zero time
 * scale or a long pause affects. Input events injected between steps become visible on the next
 * frame, so each test injects, steps and then reads.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/input/Input.h"
#include "platform/headless/HeadlessHost.h"

using engine::Time;

TEST(Time, ScaleZeroFreezesGameTimeOnly) {
  platform::HeadlessHost host;
  host.Step(60);
  EXPECT_NEAR(Time::time(), 1.0, 1e-9);
  Time::SetTimeScale(0);
  double realBefore = Time::realtimeSinceStartup();
  // 30 frames add 0.5 s of real time and count as frames, while the game time stays at 1 s.
  host.Step(30);
  EXPECT_NEAR(Time::time(), 1.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup() - realBefore, 0.5, 1e-9);
  EXPECT_EQ(Time::frameCount(), 90);
}

TEST(Time, SuspendedRealTimeIsClampedForGameTime) {
  platform::HeadlessHost host;
  host.Step();
  host.AdvanceRealTime(5.0);
  host.Step();
  // The real gap of 5 s plus the step's own sixtieth shows in the unscaled delta, while the game
  // delta is capped so that nothing leaps ahead.
  EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0 + 1.0 / 60, 1e-5);
  EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6);
}

TEST(Input, TouchPhasesFollowTheInjectedPointer) {
  platform::HeadlessHost host;
  host.PointerDown(3, {100, 200});
  host.Step();
  // The pointer id 3 is not an index: the only touch down is touch 0.
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  host.PointerMove(3, {130, 200});
  host.Step();
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).deltaPosition.x, 30);
  host.Step();
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Stationary);
  host.PointerUp(3, {130, 200});
  host.Step();
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  // Ended is visible for a single frame, after which the touch is gone.
  host.Step();
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST(Input, KeyWentDownOnlyOnItsFrame) {
  platform::HeadlessHost host;
  host.KeyDown(engine::KeyCode::Escape);
  host.Step();
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  // The second frame separates the two queries: GetKeyDown holds only on the frame of the press,
  // GetKey for as long as the key is held.
  host.Step();
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  host.KeyUp(engine::KeyCode::Escape);
  host.Step();
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::Escape));
}
