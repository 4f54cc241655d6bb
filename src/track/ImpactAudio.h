#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The sound of food breaking on the floor line; the run rules play it for every reported miss.
class ImpactAudio : public engine::Component {
 private:
  struct State {
    engine::Ref<ImpactAudio> instance;
    bool missingClipLogged = false;
  };

 public:
  // The clip under assets/Resources, as a WAV or MP3 file.
  static constexpr const char* kClipName = "Sounds/Impact";
  static constexpr engine::Shared<&State::instance> instance{};

  engine::Ref<engine::AudioSource> impactAudioSource;
  std::string clipName = kClipName;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Plays the impact from its start; silent while there is no clip.
  void PlayImpact();
  // The clip of that name from the resources, or null; a missing or unreadable one is logged once
  // a game.
  static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name);

 private:
  static constexpr engine::Shared<&State::missingClipLogged> missingClipLogged{};
};
