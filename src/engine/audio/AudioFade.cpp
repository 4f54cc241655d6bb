/*
 * Runs a volume fade as a coroutine that looks its source up again after every wait, since the
 * object can be destroyed between frames.
 */
#include "engine/audio/AudioFade.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Waits.h"

namespace engine {

Routine FadeVolume(Ref<AudioSource> source, float duration, float start, float end, bool stopWhenSilent) {
  if (AudioSource* s = source.Get()) s->SetVolume(start);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    co_await NextFrame();
    AudioSource* s = source.Get();
    if (!s) co_return;
    elapsed += Time::deltaTime();
    s->SetVolume(start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (end - start));
  }
  AudioSource* s = source.Get();
  if (!s) co_return;
  // With a duration of 0 or less the loop never runs, and the volume jumps here without waiting a
  // frame.
  s->SetVolume(end);
  if (stopWhenSilent && end <= 0.0f) s->Stop();
}

}  // namespace engine
