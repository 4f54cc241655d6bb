/*
 * Turns the real time of each frame into render calls for whole sample frames, in blocks that fit
 * the buffer sized by Open, and hands each block to Consumed instead of to hardware.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

SilentAudioDevice::SilentAudioDevice(const Clock& clock, double latencySeconds)
    : clock_(clock), latency_(latencySeconds) {}

bool SilentAudioDevice::Open(const AudioFormat& wanted, RenderCallback render) {
  format_ = wanted;
  format_.sampleRate = std::clamp(format_.sampleRate, 8000, 192000);
  format_.channels = std::clamp(format_.channels, 1, 8);
  format_.blockFrames = std::clamp(format_.blockFrames, 16, 4096);
  render_ = std::move(render);
  block_.assign(static_cast<size_t>(format_.blockFrames * format_.channels), 0.0f);
  // Only the fraction is reset; consumed_ keeps counting across a re-open.
  carry_ = 0.0;
  open_ = true;
  return true;
}

void SilentAudioDevice::Close() {
  open_ = false;
  render_ = nullptr;
}

void SilentAudioDevice::FrameUpdate(double realDeltaSeconds) {
  if (!open_ || realDeltaSeconds <= 0.0) return;
  // At 48000 Hz a frame of 0.0167 s is worth 801.6 samples: 801 go out and 0.6 carries, so the
  // next such frame yields 802.
  double wanted = realDeltaSeconds * format_.sampleRate + carry_;
  double whole = std::floor(wanted);
  carry_ = wanted - whole;
  auto frames = static_cast<std::int64_t>(whole);
  double now = clock_.Now();
  while (frames > 0) {
    int n = static_cast<int>(std::min<std::int64_t>(frames, format_.blockFrames));
    // The callback fills the block (the mixer starts each one from silence).
    render_(block_.data(), n, now);
    Consumed(block_.data(), n);
    frames -= n;
    consumed_ += n;
  }
}

}  // namespace engine
