#pragma once

#include "engine/Component.h"

namespace engine {

// Filters on the AudioSource of the same object: on while the component is enabled, off when it
// is disabled. Second-order sections; resonance Q 1 is a gentle knee.
class AudioLowPassFilter : public Component {
 public:
  float cutoffFrequency() const { return cutoffFrequency_; }
  void SetCutoffFrequency(float hz);
  float lowpassResonanceQ() const { return resonanceQ_; }
  void SetLowpassResonanceQ(float q);

  void OnEnable() override { Apply(); }
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }
  // Sends the current settings to the source (the source calls it when it wakes after the filter).
  void Apply();

 private:
  float cutoffFrequency_ = 5000.0f;
  float resonanceQ_ = 1.0f;
};

class AudioHighPassFilter : public Component {
 public:
  float cutoffFrequency() const { return cutoffFrequency_; }
  void SetCutoffFrequency(float hz);
  float highpassResonanceQ() const { return resonanceQ_; }
  void SetHighpassResonanceQ(float q);

  void OnEnable() override { Apply(); }
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }
  void Apply();

 private:
  float cutoffFrequency_ = 5000.0f;
  float resonanceQ_ = 1.0f;
};

}  // namespace engine
