#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"

namespace platform {

// The sound card through SDL: the mixer runs in SDL's audio callback on SDL's audio thread.
// Opens SDL's audio subsystem itself, so it works with or without a window.
class SdlAudioDevice final : public engine::AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override;

  // What the host hands to AudioSystem::SetDeviceFactory.
  static engine::AudioSystem::DeviceFactory Factory();

  bool Open(const engine::AudioFormat& wanted, RenderCallback render) override;
  void Close() override;
  bool isOpen() const override { return deviceId_ != 0; }
  engine::AudioFormat format() const override { return format_; }
  double outputLatency() const override;
  std::string name() const override { return name_; }
  double Now() const override;
  std::uint32_t deviceId() const { return deviceId_; }

 private:
  static void Callback(void* self, unsigned char* stream, int length);

  RenderCallback render_;
  engine::AudioFormat format_;
  std::string name_ = "default";
  std::uint32_t deviceId_ = 0;
  bool subsystemOpen_ = false;
};

}  // namespace platform
