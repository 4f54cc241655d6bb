/*
 * Holds the main thread's side of one sound: calls change parameters and play state here, then
 * send the mixer a command carrying a copy of both, and UpdateClock turns the mixer's snapshots
 * back into a song position. anchorSeq_ joins the two directions: it keeps the number of the last
 * command that restarted or moved the clock, and snapshots that have not reached it are not
 * followed. The mixer slot is taken on first need, so settings made earlier are only stored and
 * travel with the first command.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioSystem.h"

namespace engine {
namespace {

// The clock follows real time between device blocks and leans towards the mixer's position by at
// most this much a frame, so its steps stay smooth while it tracks the device.
constexpr double kMaxCorrection = 0.001;
// A 2 ms error is corrected by 0.5 ms in a frame; from 4 ms upwards the cap of 1 ms decides.
constexpr double kCorrectionShare = 0.25;
// Further ahead than this and the clock jumps (the device caught up after a stall).
constexpr double kSnapDistance = 0.1;
constexpr float kMaxPitch = 16.0f;

}  // namespace

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  if (system_ && slot_ >= 0) system_->UnregisterSource(slot_);
}

// Stays null while no engine is current and is looked up again on the next call; once found, the
// pointer is kept.
AudioSystem* AudioSource::System() {
  if (!system_) {
    Engine* engine = Engine::TryCurrent();
    if (engine) system_ = &engine->Get<AudioSystem>();
  }
  return system_;
}

bool AudioSource::EnsureSlot() {
  AudioSystem* system = System();
  if (!system) return false;
  // Opening first: an opening device stops every source it already knows.
  system->EnsureOpen();
  if (slot_ < 0) slot_ = system->RegisterSource(this);
  return slot_ >= 0;
}

// Set state_ before calling, as the paused flag is derived from it. The group is looked up by name
// on every send, and an unknown one falls back to group 0. Returns 0 when no slot can be had.
std::uint64_t AudioSource::SendCommand(AudioCommand::Type type, double position) {
  if (!EnsureSlot()) return 0;
  AudioCommand c;
  c.type = type;
  c.slot = slot_;
  c.params = params_;
  c.params.paused = state_ == State::Paused;
  c.params.group = std::max(0, system_->mixer().FindGroup(outputGroup_));
  c.position = position;
  if (type == AudioCommand::Type::Start && clip_) c.pcm = clip_->pcm();
  return system_->Send(std::move(c));
}

double AudioSource::ClipLength() const {
  return clip_ ? clip_->length() : 0.0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (state_ != State::Stopped) Stop();
  clip_ = std::move(clip);
  time_ = 0.0;
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning("[Audio] " + name() + ": Play without a clip");
    return;
  }
  // A failed load returns before any state changes, so a sound already playing goes on.
  if (!clip_->isLoaded() && !clip_->LoadAudioData()) return;
  state_ = State::Playing;
  time_ = 0.0;
  ++playCount_;
  anchorSeq_ = SendCommand(AudioCommand::Type::Start, 0.0);
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  SendCommand(AudioCommand::Type::Params);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Pause leaves the anchor alone because the clock stands still while paused. Resuming needs a
  // new one, or a snapshot from before it would steer the clock.
  anchorSeq_ = SendCommand(AudioCommand::Type::Params);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  time_ = 0.0;
  // Without a slot there is nothing to stop, and sending would open the device.
  if (slot_ >= 0) anchorSeq_ = SendCommand(AudioCommand::Type::Stop);
}

// Leaves state_, time_ and the anchor untouched, so the song clock does not follow one-shots.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log::Warning("[Audio] " + name() + ": PlayOneShot without a clip");
    return;
  }
  if (!clip->isLoaded() && !clip->LoadAudioData()) return;
  if (!EnsureSlot()) return;
  AudioCommand c;
  c.type = AudioCommand::Type::OneShot;
  c.slot = slot_;
  c.params = params_;
  c.params.paused = state_ == State::Paused;
  c.params.group = std::max(0, system_->mixer().FindGroup(outputGroup_));
  c.pcm = clip->pcm();
  c.value0 = volumeScale;
  system_->Send(std::move(c));
  ++oneShotCount_;
  lastOneShot_ = clip;
}

// While stopped this only changes time_, and Play sets that back to zero, so a start position has
// to be set after Play. For a 2 s clip at 48000 Hz the furthest seek is frame 95999.
void AudioSource::SetTime(double seconds) {
  double length = ClipLength();
  if (!std::isfinite(seconds)) seconds = 0.0;
  // The last sample is the furthest one can seek to.
  double last = clip_ && clip_->frequency() > 0 ? std::max(0.0, length - 1.0 / clip_->frequency()) : 0.0;
  time_ = std::clamp(seconds, 0.0, last);
  if (state_ != State::Stopped && clip_) {
    anchorSeq_ = SendCommand(AudioCommand::Type::Seek, time_ * clip_->frequency());
  }
}

std::int64_t AudioSource::timeSamples() const {
  if (!clip_ || clip_->frequency() <= 0) return 0;
  // The small offset keeps a frame number that went through seconds from rounding down:
  // 4799.9999999 gives 4800.
  return static_cast<std::int64_t>(std::floor(time_ * clip_->frequency() + 1e-6));
}

void AudioSource::SetTimeSamples(std::int64_t samples) {
  if (!clip_ || clip_->frequency() <= 0) return;
  SetTime(static_cast<double>(samples) / clip_->frequency());
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isfinite(pitch)) return;
  // Negative pitch becomes 0, which holds the position rather than playing backwards.
  params_.pitch = std::clamp(pitch, 0.0f, kMaxPitch);
  if (slot_ >= 0) SendCommand(AudioCommand::Type::Params);
}

void AudioSource::SetVolume(float volume) {
  if (!std::isfinite(volume)) return;
  params_.volume = std::clamp(volume, 0.0f, 1.0f);
  if (slot_ >= 0) SendCommand(AudioCommand::Type::Params);
}

void AudioSource::SetLoop(bool loop) {
  params_.loop = loop;
  if (slot_ >= 0) SendCommand(AudioCommand::Type::Params);
}

void AudioSource::SetMute(bool mute) {
  params_.mute = mute;
  if (slot_ >= 0) SendCommand(AudioCommand::Type::Params);
}

void AudioSource::SetOutputGroup(const std::string& group) {
  AudioSystem* system = System();
  if (system && system->mixer().FindGroup(group) < 0) {
    Log::Warning("[Audio] " + name() + ": no mixer group " + group + "; playing through Master");
  }
  // The name is kept even if unknown, so a group that exists by a later command is picked up then.
  outputGroup_ = group;
  if (slot_ >= 0) SendCommand(AudioCommand::Type::Params);
}

void AudioSource::SetLowPass(bool enabled, float cutoffHz, float q) {
  params_.lowPass = enabled;
  // A cutoff that is not finite keeps the previous one, while the enabled flag still changes.
  if (std::isfinite(cutoffHz)) params_.lowPassCutoff = std::clamp(cutoffHz, 10.0f, 22000.0f);
  if (std::isfinite(q)) params_.lowPassQ = std::clamp(q, 0.1f, 10.0f);
  if (slot_ >= 0) SendCommand(AudioCommand::Type::Params);
}

void AudioSource::SetHighPass(bool enabled, float cutoffHz, float q) {
  params_.highPass = enabled;
  if (std::isfinite(cutoffHz)) params_.highPassCutoff = std::clamp(cutoffHz, 10.0f, 22000.0f);
  if (std::isfinite(q)) params_.highPassQ = std::clamp(q, 0.1f, 10.0f);
  if (slot_ >= 0) SendCommand(AudioCommand::Type::Params);
}

void AudioSource::Awake() {
  // Filters added before the source take effect now.
  if (auto* low = GetComponent<AudioLowPassFilter>(); low && low->isActiveAndEnabled()) low->Apply();
  if (auto* high = GetComponent<AudioHighPassFilter>(); high && high->isActiveAndEnabled()) high->Apply();
}

void AudioSource::Start() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  if (state_ != State::Stopped) Stop();
}

// Playback does not resume after a reset; the source sends its parameters again under a new
// anchor.
void AudioSource::OnDeviceReset() {
  state_ = State::Stopped;
  time_ = 0.0;
  anchorSeq_ = SendCommand(AudioCommand::Type::Params);
}

void AudioSource::UpdateClock(double now, double realDelta) {
  if (state_ != State::Playing || !clip_ || clip_->frequency() <= 0) return;
  const double rate = clip_->frequency();
  const double length = ClipLength();
  VoiceSnapshot s;
  bool have = system_->ReadSnapshot(slot_, s);
  bool synchronous = system_->rendersOnFrameLoop();
  if (!have || s.ack < anchorSeq_) {
    // The mixer has not taken the last play or seek yet: go on from it at the expected speed.
    if (!synchronous && !system_->paused()) time_ = std::min(time_ + realDelta * params_.pitch, length);
    return;
  }
  // Must follow the anchor check, or a stopped snapshot from before the last Play would cancel it.
  if (s.state == VoiceSnapshot::State::Ended || s.state == VoiceSnapshot::State::Stopped) {
    state_ = State::Stopped;
    time_ = 0.0;
    return;
  }
  if (synchronous) {
    time_ = s.posEnd / rate;
    return;
  }
  double since = std::max(0.0, now - s.stamp);
  // Progress inside the block is capped at what the block covers. With posStart 48000, speed and
  // rate 48000 and advanced 480, 5 ms gives 1.005 s, and anything past 10 ms stays at 1.01 s.
  double estimate = (s.posStart + std::min(since * s.speed, s.advanced)) / rate;
  double speed = s.speed / rate;
  double predicted = time_ + realDelta * speed;
  if (params_.loop && length > 0.0) {
    // Compare on the same lap as the prediction.
    double laps = std::round((predicted - estimate) / length);
    estimate += laps * length;
  }
  double error = estimate - predicted;
  double next;
  if (error > kSnapDistance) {
    next = estimate;
  } else {
    next = predicted + std::clamp(error * kCorrectionShare, -kMaxCorrection, kMaxCorrection);
  }
  // The clock never steps back to meet the mixer; it waits. This has to come before the wrap, or a
  // position just past the loop point would be held at the old, larger time.
  next = std::max(next, time_);
  if (params_.loop && length > 0.0) {
    next = std::fmod(next, length);
  } else {
    next = std::min(next, length);
  }
  time_ = next;
}

}  // namespace engine
