/*
 * Turns SDL's audio device events into the engine's output notices. HandleSdlAudioDeviceEvent
 * lists the outputs again and hands the list to the one shared watcher, whose Update posts the
 * differences from the list it kept. SdlAudioDevice sets that list through Baseline when it opens,
 * so outputs already present are not announced. Outputs are told apart by name.
 */
#include "platform/sdl/SdlAudioDeviceEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioSystem.h"

namespace platform {

SdlAudioDeviceWatcher& SdlAudioDeviceWatcher::Instance() {
  static SdlAudioDeviceWatcher watcher;
  return watcher;
}

std::vector<std::string> SdlAudioDeviceWatcher::Enumerate() {
  std::vector<std::string> names;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) return names;
  // SDL may answer -1 when it cannot give a count; the loop then does not run.
  int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  }
  return names;
}

// The first match wins, so the connection is tested before the shape: "USB Headset" gives
// TYPE_USB_DEVICE and "Bluetooth Speaker" gives TYPE_BLUETOOTH_A2DP.
std::string SdlAudioDeviceWatcher::GuessRawType(const std::string& name) {
  std::string lower = name;
  // The unsigned char matters for names with non-ASCII bytes, as tolower is undefined for negative
  // values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
  if (has("bluetooth") || has("bluez") || has("a2dp")) return "TYPE_BLUETOOTH_A2DP";
  if (has("hdmi") || has("displayport")) return "TYPE_HDMI";
  if (has("usb")) return "TYPE_USB_DEVICE";
  if (has("headphone") || has("headset")) return "TYPE_WIRED_HEADPHONES";
  if (has("speaker") || has("built-in") || has("internal")) return "TYPE_BUILTIN_SPEAKER";
  return "TYPE_UNKNOWN";
}

void SdlAudioDeviceWatcher::Baseline(const std::vector<std::string>& names, std::uint32_t openDevice,
                                     std::string openName) {
  known_ = names;
  haveBaseline_ = true;
  openDevice_ = openDevice;
  openName_ = std::move(openName);
}

void SdlAudioDeviceWatcher::Update(const std::vector<std::string>& names, engine::AudioSystem& audio,
                                   std::uint32_t removedDevice) {
  if (!haveBaseline_) {
    // SDL announces every existing output when audio starts; those are not changes.
    Baseline(names);
    return;
  }
  bool reported = false;
  for (const auto& name : names) {
    if (std::find(known_.begin(), known_.end(), name) == known_.end()) {
      audio.PostOutputDeviceEvent(true, {name, GuessRawType(name)});
      reported = true;
    }
  }
  for (const auto& name : known_) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      audio.PostOutputDeviceEvent(false, {name, GuessRawType(name)});
      reported = true;
    }
  }
  // SDL says the open device went away although the two lists show no change, so the notice is
  // made from the name recorded with its id.
  if (!reported && removedDevice != 0 && removedDevice == openDevice_) {
    audio.PostOutputDeviceEvent(false, {openName_, GuessRawType(openName_)});
  }
  // Replaced last, since both loops compare with the old list: from A, B to B, C they post C
  // connected, then A disconnected.
  known_ = names;
}

void HandleSdlAudioDeviceEvent(std::uint32_t type, std::uint32_t which, bool isCapture) {
  if (isCapture) return;
  if (type != SDL_AUDIODEVICEADDED && type != SDL_AUDIODEVICEREMOVED) return;
  engine::AudioSystem* audio = engine::AudioSystem::Find();
  if (!audio) return;
  SdlAudioDeviceWatcher::Instance().Update(SdlAudioDeviceWatcher::Enumerate(), *audio,
                                           type == SDL_AUDIODEVICEREMOVED ? which : 0);
}

}  // namespace platform
