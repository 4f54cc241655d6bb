#pragma once

#include <chrono>

namespace engine {

// The real-time source of the frame loop; the backend owns it (the machine's clock, or a
// virtual one that tests advance by hand).
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary origin; never decreases.
  virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_ = 0.0;
};

}  // namespace engine
