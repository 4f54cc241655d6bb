#include "platform/sdl/FramePacer.h"

#include <algorithm>

namespace platform {

void FramePacer::Start(double now) {
  next_ = now;
  started_ = true;
}

double FramePacer::WaitAfterFrame(double now, int targetFrameRate) {
  if (!started_) Start(now);
  const double period = 1.0 / (targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate);
  next_ += period;
  // After a long stall, start counting again rather than racing to catch up.
  if (next_ < now - period) next_ = now;
  return std::max(0.0, next_ - now);
}

}  // namespace platform
