#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/LogLevel.h"

// The bridge to the mixer's endless-mode parameter: faster replays keep their key.
class EndlessModeAudioMixer : public engine::Component {
 public:
  static constexpr const char* MIXER_PITCH = "EndlessModePitch";

 private:
  struct State {
    engine::Ref<EndlessModeAudioMixer> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  LogLevel level = LogLevel::Debug;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void SetPitch(float pitchValue);
  // The value last given (1 until one is).
  float Pitch() const { return pitch_; }

 private:
  float pitch_ = 1.0f;
};
