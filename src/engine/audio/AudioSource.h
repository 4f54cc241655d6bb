#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/audio/AudioRenderer.h"

namespace engine {

class AudioClip;
class AudioSystem;

// Plays a clip. Its time is the song clock: the position the mixer has reached in the clip, read
// from the samples handed to the device and smoothed with real time between device blocks, so it
// moves on by about pitch x frame time every frame and never goes backwards (except by a seek, a
// loop wrap or a new play). A one-shot plays over the clip with the source's pitch, volume and
// filters; Stop and Pause hold one-shots too. isPlaying tells about the clip, not the one-shots.
// Disabling the component stops it.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);

  // Plays the clip from the start.
  void Play();
  void Pause();
  // Goes on from where Pause held it; does nothing unless paused.
  void UnPause();
  // Stops the clip and the one-shots and goes back to 0.
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // How many times the clip was started and how many one-shots went out, for tools and tests.
  int playCount() const { return playCount_; }
  int oneShotCount() const { return oneShotCount_; }
  const std::shared_ptr<AudioClip>& lastOneShotClip() const { return lastOneShot_; }

  // Seconds into the clip; a seek is clamped to the clip (a stopped source keeps it as its time).
  double time() const { return time_; }
  void SetTime(double seconds);
  std::int64_t timeSamples() const;
  void SetTimeSamples(std::int64_t samples);

  // Playback speed and tone together; 0 holds the clip in place, no upper limit beyond 16.
  float pitch() const { return params_.pitch; }
  void SetPitch(float pitch);
  float volume() const { return params_.volume; }
  void SetVolume(float volume);
  bool loop() const { return params_.loop; }
  void SetLoop(bool loop);
  bool mute() const { return params_.mute; }
  void SetMute(bool mute);
  // The mixer group this source plays through ("Master" unless set).
  const std::string& outputGroup() const { return outputGroup_; }
  void SetOutputGroup(const std::string& group);

  // Second-order filters on this source; the filter components drive them.
  void SetLowPass(bool enabled, float cutoffHz, float q = 1.0f);
  void SetHighPass(bool enabled, float cutoffHz, float q = 1.0f);
  bool lowPassEnabled() const { return params_.lowPass; }
  bool highPassEnabled() const { return params_.highPass; }

  // Plays when the component starts.
  bool playOnAwake = false;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };

  AudioSystem* System();
  bool EnsureSlot();
  std::uint64_t SendCommand(AudioCommand::Type type, double position = 0.0);
  void UpdateClock(double now, double realDelta);
  // The device was re-opened: nothing plays any more.
  void OnDeviceReset();
  double ClipLength() const;

  std::shared_ptr<AudioClip> clip_;
  VoiceParams params_;
  std::string outputGroup_ = "Master";
  State state_ = State::Stopped;
  double time_ = 0.0;
  std::uint64_t anchorSeq_ = 0;
  int slot_ = -1;
  AudioSystem* system_ = nullptr;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  std::shared_ptr<AudioClip> lastOneShot_;
};

}  // namespace engine
