#pragma once

#include "engine/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class AudioSource;

// Fades a source's volume from start to end over duration seconds of game time, a step each frame
// (start + clamp01(elapsed / duration) x (end - start)), ending exactly on end. A source destroyed
// meanwhile ends the fade. With stopWhenSilent, a fade that ends at 0 stops the voice, so a
// faded-out loop does not keep playing unheard.
Routine FadeVolume(Ref<AudioSource> source, float duration, float start, float end, bool stopWhenSilent = false);

}  // namespace engine
