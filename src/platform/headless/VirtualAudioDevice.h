#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/audio/AudioDevice.h"

namespace platform {

// An output without sound hardware: each frame it takes exactly the frames that the frame's real
// time is worth at its rate (the fraction left over carries to the next frame), so runs are
// deterministic. It can keep what it received, for tests that listen.
class VirtualAudioDevice final : public engine::AudioDevice {
 public:
  explicit VirtualAudioDevice(const engine::Clock& clock, double latencySeconds = 0.0);

  bool Open(const engine::AudioFormat& wanted, RenderCallback render) override;
  void Close() override;
  bool isOpen() const override { return open_; }
  engine::AudioFormat format() const override { return format_; }
  double outputLatency() const override { return latency_; }
  std::string name() const override { return "Virtual output"; }
  engine::AudioOutputDevice output() const override { return {name(), "TYPE_BUILTIN_SPEAKER"}; }
  double Now() const override { return clock_.Now(); }
  bool rendersOnFrameLoop() const override { return true; }
  void FrameUpdate(double realDeltaSeconds) override;

  std::int64_t framesConsumed() const { return consumed_; }
  void SetCapture(bool capture) { capture_ = capture; }
  const std::vector<float>& captured() const { return captured_; }
  void ClearCapture() { captured_.clear(); }

 private:
  const engine::Clock& clock_;
  double latency_;
  engine::AudioFormat format_;
  RenderCallback render_;
  bool open_ = false;
  double carry_ = 0.0;
  std::int64_t consumed_ = 0;
  bool capture_ = false;
  std::vector<float> block_;
  std::vector<float> captured_;
};

}  // namespace platform
