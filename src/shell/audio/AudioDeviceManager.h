#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "shell/AudioDeviceInfo.h"

// Keeps the output the game treats as current and announces real changes of it.
class AudioDeviceManager {
 public:
  static void Initialize();

 private:
  struct State {
    engine::Event<> OnAudioDeviceChanged;
    AudioDeviceInfoPtr current_;
    bool initialized_ = false;
  };

 public:
  static constexpr engine::Shared<&State::OnAudioDeviceChanged> OnAudioDeviceChanged{};

  // "None", or the type's member name, "." and the device name.
  static std::string GetAudioDeviceParams();
  static bool IsNewAudioDevice(const AudioDeviceInfoPtr& info);
  static std::string GetDeviceInfo(const AudioDeviceInfoPtr& info);
  static AudioDeviceInfoPtr currentDeviceInfo() { return current_; }

 private:
  static void OnAdded(AudioDeviceInfoPtr info);
  static void OnRemoved(AudioDeviceInfoPtr info);
  static constexpr engine::Shared<&State::current_> current_{};
  static constexpr engine::Shared<&State::initialized_> initialized_{};
};
