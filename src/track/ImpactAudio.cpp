/*
 * Start gives the audio source its clip and PlayImpact replays it. The clip comes from the
 * resources by name, and any failure leaves the source without one, which turns PlayImpact into a
 * no-op instead of an error.
 */
#include "track/ImpactAudio.h"

#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "shell/GameSystem.h"

void ImpactAudio::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void ImpactAudio::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

std::shared_ptr<engine::AudioClip> ImpactAudio::LoadClip(const std::string& name) {
  std::string path;
  // The order sets the preference: with both files present, the WAV is used and the MP3 is never
  // looked up.
  for (const char* extension : {".wav", ".mp3"}) {
    if (auto found = engine::Resources::Locate(name + extension)) {
      path = *found;
      break;
    }
  }
  // An empty path means the file was not found; a path with a null clip means loading failed, and
  // error then holds the text for the log.
  std::string error;
  auto clip = path.empty() ? nullptr : engine::AudioClip::LoadFromFile(path, engine::AudioFileType::Auto, &error);
  if (clip) return clip;
  // Once per game: every scene load would say it again.
  if (!missingClipLogged) {
    missingClipLogged = true;
    GameSystem::Log(path.empty() ? "Impact sound " + name + " is not in the resources; misses stay silent"
                                 : "Impact sound " + path + " cannot be read (" + error + "); misses stay silent",
                    LogLevel::Warning);
  }
  return nullptr;
}

void ImpactAudio::Start() {
  engine::AudioSource* source = impactAudioSource.Get();
  // A clip already set on the source wins over clipName.
  if (!source || source->clip()) return;
  if (auto clip = LoadClip(clipName)) source->SetClip(std::move(clip));
}

void ImpactAudio::PlayImpact() {
  engine::AudioSource* source = impactAudioSource.Get();
  if (source && source->clip()) source->Play();
}
