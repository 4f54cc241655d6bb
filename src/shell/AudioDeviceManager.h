#pragma once

#include <string>

#include "engine/Event.h"
#include "shell/AudioDeviceInfo.h"

// Keeps the output the game treats as current and announces real changes of it.
class AudioDeviceManager {
 public:
  static void Initialize();
  static inline engine::Event<> OnAudioDeviceChanged;

  // "None", or the type's member name, "." and the device name.
  static std::string GetAudioDeviceParams();
  static bool IsNewAudioDevice(const AudioDeviceInfoPtr& info);
  static std::string GetDeviceInfo(const AudioDeviceInfoPtr& info);
  static AudioDeviceInfoPtr currentDeviceInfo() { return current_; }
  static void ResetForTests();

 private:
  static void OnAdded(AudioDeviceInfoPtr info);
  static void OnRemoved(AudioDeviceInfoPtr info);
  static inline AudioDeviceInfoPtr current_;
  static inline bool initialized_ = false;
};
