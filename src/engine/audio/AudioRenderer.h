#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

// What the mixer applies to one source.
struct VoiceParams {
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool paused = false;
  bool lowPass = false;
  float lowPassCutoff = 5000.0f;
  float lowPassQ = 1.0f;
  bool highPass = false;
  float highPassCutoff = 5000.0f;
  float highPassQ = 1.0f;
  int group = 0;
};

// A change sent from the main thread to the mixer.
struct AudioCommand {
  enum class Type { Params, Start, Seek, Stop, OneShot, Release, Global, Group };
  Type type = Type::Params;
  int slot = -1;  // source slot, or group index for Group
  std::uint64_t seq = 0;
  VoiceParams params;
  std::shared_ptr<const AudioPcm> pcm;
  double position = 0.0;  // clip frames, for Start and Seek
  float value0 = 0.0f;    // one-shot volume scale; global volume; group gain
  float value1 = 0.0f;    // group pitch shift
  bool flag = false;      // global pause
};

// What the mixer last did with a source, read by the main thread for the song clock.
struct VoiceSnapshot {
  enum class State { Stopped = 0, Playing = 1, Paused = 2, Ended = 3 };
  double posStart = 0.0;  // clip frames at the start of the last block
  double posEnd = 0.0;    // clip frames after it
  double advanced = 0.0;  // clip frames the block moved on (before any loop wrap)
  double stamp = 0.0;     // device clock when the block was asked for
  double speed = 0.0;     // clip frames per second of real time while the block plays
  std::uint64_t ack = 0;  // last command of this source the mixer has applied
  State state = State::Stopped;
};

// The mixing core. Render runs on the device's thread; everything else on the main thread. The two
// share only the command queue (held for a push or a swap), the per-source snapshots (sequence
// locks) and a ring that hands released sample buffers back to the main thread for freeing.
class AudioRenderer {
 public:
  static constexpr int kMaxSources = 256;
  static constexpr int kMaxOneShots = 64;
  static constexpr int kMaxGroups = 8;
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxBlock = 1024;

  AudioRenderer();
  ~AudioRenderer();
  AudioRenderer(const AudioRenderer&) = delete;
  AudioRenderer& operator=(const AudioRenderer&) = delete;

  // Only while no device renders: applies queued commands, stops every voice, clears filter state.
  void Configure(const AudioFormat& format);
  void Render(float* out, int frames, double stamp);

  void Push(AudioCommand command);
  bool ReadSnapshot(int slot, VoiceSnapshot& out) const;
  void DrainRetired();
  std::uint64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }
  // For a device that renders on the frame loop: a voice that reaches samples still being decoded
  // waits for them (a run then sounds the same however fast it steps). A device thread never waits.
  void SetWaitForDecode(bool wait) { waitForDecode_ = wait; }

 private:
  struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1[kMaxChannels] = {}, z2[kMaxChannels] = {};
    float cutoff = -1, q = -1;
  };
  struct Source {
    bool used = false;
    VoiceParams params;
    std::shared_ptr<const AudioPcm> pcm;
    double pos = 0.0;
    bool active = false;
    bool ended = false;
    float gain = 0.0f;
    Biquad lowPass, highPass;
    std::uint64_t ack = 0;
  };
  struct OneShot {
    int owner = -1;
    std::shared_ptr<const AudioPcm> pcm;
    double pos = 0.0;
    float scale = 1.0f;
  };
  struct Group {
    float gain = 1.0f;
    float appliedGain = 1.0f;
    float pitchShift = 1.0f;
    double phase = 0.0;
    int write = 0;
    std::vector<float> delay;  // kDelayFrames x channels
    bool touched = false;
  };
  struct alignas(64) Published {
    std::atomic<std::uint32_t> seq{0};
    std::atomic<double> posStart{0}, posEnd{0}, advanced{0}, stamp{0}, speed{0};
    std::atomic<std::uint64_t> ack{0};
    std::atomic<int> state{0};
  };

  void Apply(AudioCommand& command);
  void ApplyCommands();
  void RenderBlock(float* out, int frames);
  bool MixVoice(const AudioPcm& pcm, double& pos, double step, bool loop, float scale, float* into, int frames);
  void AwaitDecode(const AudioPcm& pcm, double pos, double step, int frames) const;
  void Filter(Biquad& f, bool highPass, float cutoff, float q, bool enabled, float* buffer, int frames);
  void PitchShift(Group& g, float* buffer, int frames);
  void Publish(int slot, double posStart, double stamp);
  void Retire(std::shared_ptr<const AudioPcm> pcm);
  double StepOf(const Source& s) const;

  AudioFormat format_;
  std::mutex queueMutex_;
  std::vector<AudioCommand> pending_;     // main thread pushes here
  std::vector<AudioCommand> processing_;  // the mixer's side of the swap

  std::unique_ptr<Source[]> sources_;
  // One past the highest slot in use: the per-block walks stop there instead of at kMaxSources.
  int slotEnd_ = 0;
  std::unique_ptr<Published[]> published_;
  std::array<OneShot, kMaxOneShots> oneShots_;
  std::array<Group, kMaxGroups> groups_;
  std::vector<float> scratch_;
  std::vector<float> bus_;  // kMaxGroups x kMaxBlock x channels
  std::vector<double> blockStart_;
  float masterVolume_ = 1.0f;
  float appliedMaster_ = 1.0f;
  bool masterPaused_ = false;
  bool waitForDecode_ = false;
  std::atomic<std::uint64_t> framesRendered_{0};

  static constexpr int kRetireSlots = 512;
  std::array<std::shared_ptr<const AudioPcm>, kRetireSlots> retired_;
  std::atomic<std::uint64_t> retireHead_{0};
  std::atomic<std::uint64_t> retireTail_{0};
};

}  // namespace engine
