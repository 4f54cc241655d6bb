#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace audiotest {

// A quiet clip of that length made in code, so a test can choose how long a sound lasts.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name, double seconds) {
  engine::AudioPcm pcm;
  pcm.channels = 1;
  pcm.sampleRate = 8000;
  pcm.samples.assign(static_cast<size_t>(seconds * pcm.sampleRate), 0.05f);
  return engine::AudioClip::FromPcm(name, std::move(pcm));
}

}  // namespace audiotest
