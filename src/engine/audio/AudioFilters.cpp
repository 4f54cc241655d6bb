/*
 * Keeps a pass filter's settings in the component and forwards them to the AudioSource beside it,
 * at once while enabled and otherwise on the next Apply.
 */
#include "engine/audio/AudioFilters.h"

#include "engine/audio/AudioSource.h"

namespace engine {

void AudioPassFilter::SetCutoffFrequency(float hz) {
  cutoffFrequency_ = hz;
  if (isActiveAndEnabled()) Apply();
}

void AudioPassFilter::SetResonanceQ(float q) {
  resonanceQ_ = q;
  if (isActiveAndEnabled()) Apply();
}

// Both settings travel even when switching off.
void AudioPassFilter::Send(bool enabled) {
  auto* source = GetComponent<AudioSource>();
  if (!source) return;
  if (band_ == Band::Low) {
    source->SetLowPass(enabled, cutoffFrequency_, resonanceQ_);
  } else {
    source->SetHighPass(enabled, cutoffFrequency_, resonanceQ_);
  }
}

}  // namespace engine
