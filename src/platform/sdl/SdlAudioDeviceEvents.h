#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioSystem;
}

namespace platform {

// Keeps the names of SDL's audio outputs and turns changes in that list into the engine's
// output-device notices. SDL's removal event names an opened device only, so each event is answered
// by listing the outputs again and comparing.
class SdlAudioDeviceWatcher {
 public:
  static SdlAudioDeviceWatcher& Instance();
  // The outputs SDL lists now.
  static std::vector<std::string> Enumerate();
  // A raw type guessed from the name, in the names the output detector knows; "TYPE_UNKNOWN" when
  // the name says nothing.
  static std::string GuessRawType(const std::string& name);

  // These outputs exist already: no notices for them. The open device is named for removals.
  void Baseline(const std::vector<std::string>& names, std::uint32_t openDevice = 0, std::string openName = {});
  // Posts a connected notice for every new name and a disconnected one for every name gone.
  // removedDevice is the device id of a removal event (0 for none).
  void Update(const std::vector<std::string>& names, engine::AudioSystem& audio, std::uint32_t removedDevice = 0);

 private:
  std::vector<std::string> known_;
  bool haveBaseline_ = false;
  std::uint32_t openDevice_ = 0;
  std::string openName_;
};

// The SDL window host calls this from its event pump for SDL_AUDIODEVICEADDED and
// SDL_AUDIODEVICEREMOVED with the event's type, which and iscapture fields; capture devices are
// ignored. The notices reach AudioSystem::OnOutputDeviceConnected / Disconnected on the next frame.
void HandleSdlAudioDeviceEvent(std::uint32_t type, std::uint32_t which, bool isCapture);

}  // namespace platform
