#pragma once

#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/audio/SilentAudioDevice.h"

namespace platform {

// The headless run's output: the engine's silent device on the virtual clock, so each frame takes
// exactly the samples of its real time and runs are deterministic. It can keep what it received,
// for tests that listen.
class VirtualAudioDevice final : public engine::SilentAudioDevice {
 public:
  explicit VirtualAudioDevice(const engine::Clock& clock, double latencySeconds = 0.0)
      : SilentAudioDevice(clock, latencySeconds) {}

  std::string name() const override { return "Virtual output"; }
  engine::AudioOutputDevice output() const override { return {name(), "TYPE_BUILTIN_SPEAKER"}; }

  void SetCapture(bool capture) { capture_ = capture; }
  const std::vector<float>& captured() const { return captured_; }
  void ClearCapture() { captured_.clear(); }

 protected:
  void Consumed(const float* block, int frames) override;

 private:
  bool capture_ = false;
  std::vector<float> captured_;
};

}  // namespace platform
