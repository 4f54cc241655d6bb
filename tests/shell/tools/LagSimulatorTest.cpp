/*
 * Checks the frame rate the simulator asks for: a steady 60 when it is off, and short spells of a
 * lower target when it is on. Time is stepped by the host, so the spells can be counted in frames.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "shell/tools/LagSimulator.h"
#include "support/GameTest.h"

namespace {

class LagSimulatorTest : public testsupport::GameTest {};

TEST_F(LagSimulatorTest, OffItHoldsSixtyFramesASecond) {
  engine::Time::SetTargetFrameRate(30);
  LagSimulator::instance.Get();
  host->Step();
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST_F(LagSimulatorTest, OnItStuttersForHalfASecondAfterFiveNormalOnes) {
  LagSimulator* lag = LagSimulator::instance.Get();
  lag->e = true;
  // An eighth of a second is exact in binary, so adding it up does not drift around the limits of
  // 5 and 5.5 seconds.
  host->SetDeltaTime(0.125);
  auto stuttering = [] { return engine::Time::targetFrameRate() >= 10 && engine::Time::targetFrameRate() < 60; };
  ASSERT_TRUE(host->StepUntil(stuttering, 100));
  EXPECT_GT(lag->t, 5.0f);
  EXPECT_LE(lag->t, 5.5f);
  int slowFrames = 0;
  while (stuttering() && slowFrames < 100) {
    host->Step();
    ++slowFrames;
  }
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_EQ(lag->t, 0.0f);
  // Half a second at an eighth of a second a frame, the first slow frame already counted.
  EXPECT_EQ(slowFrames, 4);
}

}  // namespace
