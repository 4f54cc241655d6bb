#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"

namespace engine {

class Engine;
class AudioSource;
class WorkerPool;

// The engine's audio service (Engine::Current().Get<AudioSystem>()): owns the output device and
// the mixer, keeps every source's song clock, runs decode jobs on the engine's worker pool and
// brings their results, and the platform's output-device notices, to the frame loop at the start
// of each frame.
class AudioSystem {
 public:
  using DeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

  explicit AudioSystem(Engine& engine);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The platform says how to make its device; an open device is closed and made again.
  void SetDeviceFactory(DeviceFactory factory);
  void SetWantedFormat(const AudioFormat& format) { wanted_ = format; }
  // Opens the device on first need; false when the platform gave none. A device that cannot be
  // opened is replaced by a silent one that takes samples in real time, so song clocks still run.
  bool EnsureOpen();
  // Closes and re-opens the device: every source stops, clips and mixer settings stay.
  void Reset();

  AudioDevice* device() const { return device_.get(); }
  bool isOpen() const { return open_; }
  AudioFormat format() const { return format_; }
  double outputLatency() const { return open_ ? device_->outputLatency() : 0.0; }
  AudioOutputDevice currentOutput() const;
  std::uint64_t framesRendered() const { return renderer_.framesRendered(); }

  // The listener: one volume and one pause over everything.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool paused() const { return paused_; }
  void SetPaused(bool paused);

  AudioMixer& mixer() { return mixer_; }

  // Raised on the frame loop when the platform reports an output connected or disconnected.
  Event<const AudioOutputDevice&> OnOutputDeviceConnected;
  Event<const AudioOutputDevice&> OnOutputDeviceDisconnected;
  // Thread-safe; the event is raised at the start of the next frame.
  void PostOutputDeviceEvent(bool connected, AudioOutputDevice device);

  // Thread-safe: runs the work at the start of the next frame.
  void PostToFrameLoop(std::function<void()> work);
  // Runs work on the engine's worker pool; it should return soon once cancel reads true. The system
  // cancels its jobs and waits for every one of them to end when it is destroyed (one not begun by
  // then does not run), so the work may use the system.
  void RunWorker(std::function<void(const std::atomic<bool>& cancel)> work);
  // The same for a long job beside the frames, which a headless frame does not wait for. A job may
  // hand on its work this way from its own thread.
  void RunBackgroundWorker(std::function<void(const std::atomic<bool>& cancel)> work);
  // Whether a job is still counted (a finished one counts until the next frame start); background
  // jobs are not.
  bool HasWorkers() const { return !workers_.empty(); }
  // Frame loop only: runs check at the start of every frame until it returns true.
  void EachFrameUntil(std::function<bool()> check) { frameChecks_.push_back(std::move(check)); }

  // Used by AudioSource.
  int RegisterSource(AudioSource* source);
  void UnregisterSource(int slot);
  std::uint64_t Send(AudioCommand command);
  bool ReadSnapshot(int slot, VoiceSnapshot& out) const { return renderer_.ReadSnapshot(slot, out); }
  double deviceNow() const { return open_ ? device_->Now() : 0.0; }
  bool rendersOnFrameLoop() const { return open_ && device_->rendersOnFrameLoop(); }

  // The current engine's audio system if one exists (null while the engine shuts down).
  static AudioSystem* Find();

 private:
  // What the jobs share with the system, so that no job holds the system itself.
  struct WorkerShare;
  class JobTicket;

  bool Open();
  void Close();
  void FrameStart();
  void SendGlobal();
  void ForgetFinishedWorkers();
  void Submit(std::function<void(const std::atomic<bool>& cancel)> work, bool background);

  Engine& engine_;
  DeviceFactory factory_;
  std::unique_ptr<AudioDevice> device_;
  AudioFormat wanted_;
  AudioFormat format_;
  bool open_ = false;
  bool openFailed_ = false;
  AudioRenderer renderer_;
  std::atomic<bool> rendering_{false};
  AudioMixer mixer_;
  std::vector<AudioSource*> sources_;
  std::uint64_t nextSeq_ = 1;
  float volume_ = 1.0f;
  bool paused_ = false;
  double lastFrameTime_ = 0.0;
  std::shared_ptr<WorkerShare> workerShare_;
  WorkerPool* pool_ = nullptr;  // found once on the frame loop, so jobs may submit from their threads
  // Each job's done flag, and whether it was seen done at the frame before: a job posts its result
  // to the frame loop before it counts out, and that result runs at the next frame's start.
  struct Worker {
    std::shared_ptr<const std::atomic<bool>> done;
    bool seenDone = false;
  };
  std::vector<Worker> workers_;
  std::vector<std::function<bool()>> frameChecks_;
  int hook_ = 0;
};

}  // namespace engine
