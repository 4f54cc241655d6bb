#include "engine/audio/AudioFilters.h"

#include "engine/audio/AudioSource.h"

namespace engine {

void AudioLowPassFilter::SetCutoffFrequency(float hz) {
  cutoffFrequency_ = hz;
  if (isActiveAndEnabled()) Apply();
}

void AudioLowPassFilter::SetLowpassResonanceQ(float q) {
  resonanceQ_ = q;
  if (isActiveAndEnabled()) Apply();
}

void AudioLowPassFilter::Apply() {
  if (auto* source = GetComponent<AudioSource>()) source->SetLowPass(true, cutoffFrequency_, resonanceQ_);
}

void AudioLowPassFilter::OnDisable() {
  if (auto* source = GetComponent<AudioSource>()) source->SetLowPass(false, cutoffFrequency_, resonanceQ_);
}

void AudioHighPassFilter::SetCutoffFrequency(float hz) {
  cutoffFrequency_ = hz;
  if (isActiveAndEnabled()) Apply();
}

void AudioHighPassFilter::SetHighpassResonanceQ(float q) {
  resonanceQ_ = q;
  if (isActiveAndEnabled()) Apply();
}

void AudioHighPassFilter::Apply() {
  if (auto* source = GetComponent<AudioSource>()) source->SetHighPass(true, cutoffFrequency_, resonanceQ_);
}

void AudioHighPassFilter::OnDisable() {
  if (auto* source = GetComponent<AudioSource>()) source->SetHighPass(false, cutoffFrequency_, resonanceQ_);
}

}  // namespace engine
