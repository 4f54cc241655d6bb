#pragma once

#include <memory>
#include <string>

enum class AudioDeviceType { Unknown = 0, Internal = 1, Wire = 2, Wireless = 3, Bluetooth = 4 };

std::string ToText(AudioDeviceType type);
// The event text of a type: its member name in lower case.
std::string ToEventString(AudioDeviceType type);

// One audio output, shared by reference and never changed once made.
struct AudioDeviceInfo {
  AudioDeviceType deviceType = AudioDeviceType::Unknown;
  std::string deviceRawType;
  std::string deviceName;

  std::string ToString() const;
};

using AudioDeviceInfoPtr = std::shared_ptr<const AudioDeviceInfo>;

// The platform's side of output detection: starts reports of output changes, answers the current
// output, and reads the platform's device text ("name;raw type").
class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  virtual void RegisterEvents() = 0;
  virtual AudioDeviceInfoPtr GetInfo() = 0;
  virtual AudioDeviceInfoPtr ParseStringInfo(const std::string& text) = 0;
};
