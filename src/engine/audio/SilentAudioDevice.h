#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

// An output that plays nothing: each frame on the frame loop it takes exactly the samples that
// the frame's real time is worth at its rate (the fraction left over carries to the next frame).
// Stands in when there is no sound device, so song clocks still run.
class SilentAudioDevice : public AudioDevice {
 public:
  explicit SilentAudioDevice(const Clock& clock, double latencySeconds = 0.0);

  bool Open(const AudioFormat& wanted, RenderCallback render) override;
  void Close() override;
  bool isOpen() const override { return open_; }
  AudioFormat format() const override { return format_; }
  double outputLatency() const override { return latency_; }
  std::string name() const override { return "Silent output"; }
  double Now() const override { return clock_.Now(); }
  bool rendersOnFrameLoop() const override { return true; }
  void FrameUpdate(double realDeltaSeconds) override;

  std::int64_t framesConsumed() const { return consumed_; }

 protected:
  // Each block as the mixer wrote it, frames x channels floats.
  virtual void Consumed(const float* /*block*/, int /*frames*/) {}

 private:
  const Clock& clock_;
  double latency_;
  AudioFormat format_;
  RenderCallback render_;
  bool open_ = false;
  double carry_ = 0.0;
  std::int64_t consumed_ = 0;
  std::vector<float> block_;
};

}  // namespace engine
