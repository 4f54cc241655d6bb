#pragma once

namespace platform {

// Spaces the window's frames at the target rate: each frame is measured from the schedule's last
// start and the rest of its period is waited out, whatever the renderer's vsync claims (some claim
// it and return at once). Waits are read off an absolute schedule, so a wake-up a little early or
// late does not drift the rate.
class FramePacer {
 public:
  // The rate without a target frame rate.
  static constexpr int kDefaultFrameRate = 60;

  // The schedule starts at this time.
  void Start(double now);
  // At the end of a frame: the seconds to wait before the next one starts.
  double WaitAfterFrame(double now, int targetFrameRate);

 private:
  double next_ = 0.0;
  bool started_ = false;
};

}  // namespace platform
