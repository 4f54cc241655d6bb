/*
 * Plays the engine's sound through SDL's default output. Open starts SDL's audio, keeps the render
 * function, opens the device and unpauses it; from then on SDL's audio thread calls Callback,
 * which has that function fill each block. The render function and the format are shared with that
 * thread, so they change only while no callback can run: before the device is unpaused or after it
 * is closed.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/Log.h"
#include "platform/sdl/SdlAudioDeviceEvents.h"

namespace platform {

SdlAudioDevice::~SdlAudioDevice() {
  Close();
}

engine::AudioSystem::DeviceFactory SdlAudioDevice::Factory() {
  return [] { return std::make_unique<SdlAudioDevice>(); };
}

bool SdlAudioDevice::Open(const engine::AudioFormat& wanted, RenderCallback render) {
  // Lets Open be called on an open device: the old one is shut and its subsystem start is paid
  // back first.
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Error(std::string("[Audio] SDL audio could not start: ") + SDL_GetError());
    return false;
  }
  subsystemOpen_ = true;
  render_ = std::move(render);
  SDL_AudioSpec want{};
  want.freq = wanted.sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(wanted.channels);
  want.samples = static_cast<Uint16>(wanted.blockFrames);
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts the sample format and the block size for us; rate and channels follow the
  // device. (Letting the block size follow the device breaks the dummy driver's buffers.)
  deviceId_ =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (deviceId_ == 0) {
    engine::Log::Error(std::string("[Audio] SDL could not open an audio output: ") + SDL_GetError());
    Close();
    return false;
  }
  // The device's own values, which may differ from those wanted. SDL opens devices paused, so they
  // are in place before the first callback divides by the channels.
  format_.sampleRate = have.freq;
  format_.channels = have.channels;
  format_.blockFrames = have.samples;
  const char* driver = SDL_GetCurrentAudioDriver();
  const char* device = SDL_GetNumAudioDevices(0) > 0 ? SDL_GetAudioDeviceName(0, 0) : nullptr;
  name_ = device ? device : std::string(driver ? driver : "SDL") + " output";
  // Tells the watcher which outputs exist and which one is in use, so a later removal event can be
  // matched by id.
  SdlAudioDeviceWatcher::Instance().Baseline(SdlAudioDeviceWatcher::Enumerate(), deviceId_, name_);
  SDL_PauseAudioDevice(deviceId_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (deviceId_ != 0) {
    // Waits for a running callback, so the mixer is idle afterwards.
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
  }
  // SDL counts subsystem starts, so each one is matched by a single quit and a second Close does
  // nothing.
  if (subsystemOpen_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemOpen_ = false;
  }
  render_ = nullptr;
}

double SdlAudioDevice::outputLatency() const {
  // SDL keeps about one block queued beyond the one being played.
  return format_.sampleRate > 0 ? 2.0 * format_.blockFrames / format_.sampleRate : 0.0;
}

double SdlAudioDevice::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int length) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  // The length is in bytes: 4096 bytes of stereo floats are 4096 / 4 / 2 = 512 frames.
  int frames = length / static_cast<int>(sizeof(float)) / std::max(1, device->format_.channels);
  if (!device->render_) {
    // SDL plays whatever the buffer holds, so without a render function it must be filled with
    // silence.
    SDL_memset(stream, 0, static_cast<size_t>(length));
    return;
  }
  device->render_(out, frames, device->Now());
}

}  // namespace platform
