#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/FramePacer.h"

namespace {

// Runs a second of frames on a simulated clock: each frame works, presents (a waiting vsync rounds
// the time up to the display's next refresh) and then waits what the pacer says.
int FramesInASecond(double workSeconds, double vsyncRefresh, int targetFrameRate) {
  platform::FramePacer pacer;
  double now = 100.0;
  pacer.Start(now);
  int frames = 0;
  while (now < 101.0) {
    ++frames;
    now += workSeconds;
    if (vsyncRefresh > 0) now = std::ceil(now * vsyncRefresh - 1e-9) / vsyncRefresh;
    now += pacer.WaitAfterFrame(now, targetFrameRate);
  }
  return frames;
}

TEST(FramePacer, SpacesFramesAtTheTargetWhateverThePresentWaits) {
  struct Case {
    const char* name;
    double work;
    double vsyncRefresh;  // 0: the present returns at once, whatever the renderer claims
    int target;           // 0: none set
    int frames;
  };
  const Case cases[] = {
      {"a vsync that does not wait, a quick frame", 0.0057, 0, 0, 60},
      {"a vsync that does not wait, a frame of a few microseconds", 0.00001, 0, 0, 60},
      {"a vsync that waits at 60 Hz", 0.004, 60, 0, 60},
      {"a vsync that waits at 144 Hz", 0.004, 144, 0, 60},
      {"a target of 30", 0.0057, 0, 30, 30},
      {"a target of 120", 0.0057, 0, 120, 120},
      {"frames slower than the target", 0.025, 0, 0, 40},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FramesInASecond(c.work, c.vsyncRefresh, c.target), c.frames, 1) << c.name;
  }
}

TEST(FramePacer, AfterAStallItStartsCountingAgainRatherThanRacing) {
  platform::FramePacer pacer;
  pacer.Start(0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(0.005, 0), 1.0 / 60 - 0.005, 1e-9);
  // A frame that took half a second: no wait now, and the next frames keep their spacing.
  EXPECT_EQ(pacer.WaitAfterFrame(0.5167, 0), 0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(0.5217, 0), 1.0 / 60 - 0.005, 1e-9);
}

}  // namespace
