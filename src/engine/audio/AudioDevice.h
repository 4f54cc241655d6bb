#pragma once

#include <functional>
#include <string>

namespace engine {

// The stream the mixer writes: interleaved 32-bit float frames.
struct AudioFormat {
  int sampleRate = 48000;
  int channels = 2;
  // Frames the device asks for at a time: 10 ms at 48 kHz, a whole number of milliseconds, which
  // drivers that pace themselves by sleeping keep to best.
  int blockFrames = 480;
};

// An audio output as the platform names it. rawType is the platform's own type name when it
// knows one (empty otherwise); DeviceText() is the "name;raw type" form the output detector reads.
struct AudioOutputDevice {
  std::string name;
  std::string rawType;
  std::string DeviceText() const { return name + ";" + rawType; }
};

// An output the mixer renders into. The platform gives one (a real sound device, or a virtual one
// driven by the frame loop); the engine's AudioSystem owns it.
class AudioDevice {
 public:
  // Fills frames x channels floats; blockStart is Now() when the device asked for the block.
  // Runs on the device's thread (or, for a frame-loop device, inside FrameUpdate).
  using RenderCallback = std::function<void(float* out, int frames, double blockStart)>;

  virtual ~AudioDevice() = default;

  // Opens at the wanted format or the nearest the device gives; format() tells which.
  virtual bool Open(const AudioFormat& wanted, RenderCallback render) = 0;
  virtual void Close() = 0;
  virtual bool isOpen() const = 0;
  virtual AudioFormat format() const = 0;
  // Seconds between a sample leaving the mixer and reaching the speaker, as far as the device knows.
  virtual double outputLatency() const = 0;
  virtual std::string name() const = 0;
  virtual AudioOutputDevice output() const { return {name(), {}}; }
  // The clock blockStart is read from, in seconds.
  virtual double Now() const = 0;
  // True when the device consumes its samples in FrameUpdate on the frame loop (so positions are
  // exact at every frame and need no interpolation).
  virtual bool rendersOnFrameLoop() const { return false; }
  // Called once a frame on the main thread with the real seconds since the last frame.
  virtual void FrameUpdate(double /*realDeltaSeconds*/) {}
};

}  // namespace engine
