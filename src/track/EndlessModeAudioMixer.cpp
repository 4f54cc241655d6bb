/*
 * Forwards the endless-mode pitch to a mixer parameter and remembers it for Pitch(). The parameter
 * is created on the master group the first time a mixer lacks it, so SetPitch needs no earlier
 * set-up call.
 */
#include "track/EndlessModeAudioMixer.h"

#include "engine/Format.h"
#include "engine/Singleton.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "shell/GameSystem.h"

void EndlessModeAudioMixer::Awake() {
  engine::ClaimSingleton(instance, this, false, false);
}

void EndlessModeAudioMixer::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void EndlessModeAudioMixer::SetPitch(float pitchValue) {
  GameSystem::Log(engine::Format("Endless mode audio mixer pitch is {0}", pitchValue), level);
  // Stored before the audio system is looked up, so Pitch() reports the request even when no mixer
  // can take it.
  pitch_ = pitchValue;
  engine::AudioSystem* audio = engine::AudioSystem::Find();
  if (!audio) return;
  engine::AudioMixer& mixer = audio->mixer();
  // A scene without its own mixer set-up still shifts the whole output.
  if (!mixer.HasParameter(MIXER_PITCH))
    mixer.ExposeParameter(MIXER_PITCH, engine::AudioMixer::kMasterGroup, engine::AudioMixer::ParameterKind::PitchShift);
  mixer.SetFloat(MIXER_PITCH, pitchValue);
}
