#pragma once

#include "engine/Component.h"

namespace engine {

// Filters on the AudioSource of the same object: on while the component is enabled, off when it
// is disabled. Second-order sections; resonance Q 1 is a gentle knee. The base holds what the
// low-pass and the high-pass share; only the band they cut differs.
class AudioPassFilter : public Component {
 public:
  float cutoffFrequency() const { return cutoffFrequency_; }
  void SetCutoffFrequency(float hz);

  void OnEnable() override { Apply(); }
  void OnDisable() override { Send(false); }
  bool WantsUpdate() const override { return false; }
  // Sends the current settings to the source (the source calls it when it wakes after the filter).
  void Apply() { Send(true); }

 protected:
  enum class Band { Low, High };
  explicit AudioPassFilter(Band band) : band_(band) {}

  float resonanceQ() const { return resonanceQ_; }
  void SetResonanceQ(float q);

 private:
  void Send(bool enabled);

  Band band_;
  float cutoffFrequency_ = 5000.0f;
  float resonanceQ_ = 1.0f;
};

class AudioLowPassFilter : public AudioPassFilter {
 public:
  AudioLowPassFilter() : AudioPassFilter(Band::Low) {}
  float lowpassResonanceQ() const { return resonanceQ(); }
  void SetLowpassResonanceQ(float q) { SetResonanceQ(q); }
};

class AudioHighPassFilter : public AudioPassFilter {
 public:
  AudioHighPassFilter() : AudioPassFilter(Band::High) {}
  float highpassResonanceQ() const { return resonanceQ(); }
  void SetHighpassResonanceQ(float q) { SetResonanceQ(q); }
};

}  // namespace engine
