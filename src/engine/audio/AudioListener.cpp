/*
 * Forwards the static volume and pause calls to the AudioSystem and keeps no state, so each call
 * acts on whichever engine is current then.
 */
#include "engine/audio/AudioListener.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
  return Engine::Current().Get<AudioSystem>().volume();
}

void AudioListener::SetVolume(float volume) {
  Engine::Current().Get<AudioSystem>().SetVolume(volume);
}

bool AudioListener::pause() {
  return Engine::Current().Get<AudioSystem>().paused();
}

void AudioListener::SetPause(bool paused) {
  Engine::Current().Get<AudioSystem>().SetPaused(paused);
}

}  // namespace engine
