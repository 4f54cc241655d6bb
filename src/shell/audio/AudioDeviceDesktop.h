#pragma once

#include <string>

#include "engine/Event.h"
#include "shell/AudioDeviceInfo.h"

// The desktop adapter: the engine's audio system reports output changes and the current output
// as device texts, which this adapter hands to the detector as the phone's native side would.
class AudioDeviceDesktop : public IAudioDevice {
 public:
  ~AudioDeviceDesktop() override;

  void RegisterEvents() override;
  AudioDeviceInfoPtr GetInfo() override;
  AudioDeviceInfoPtr ParseStringInfo(const std::string& text) override;

  static AudioDeviceType MapDeviceType(const std::string& rawType);
  // Every code point outside the basic plane (a surrogate pair in UTF-16) and every encoded lone
  // surrogate becomes one replacement; the rest is copied.
  static std::string RemoveSurrogatePairs(const std::string& text, const std::string& replacement);
  // The machine's model name, shown for built-in outputs.
  static std::string ModelName();

 private:
  engine::EventHandle connected_ = 0;
  engine::EventHandle disconnected_ = 0;
  bool registered_ = false;
};
