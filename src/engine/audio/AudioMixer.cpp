/*
 * Holds every group's volume and pitch shift and turns each change into a command for the
 * renderer. A parameter name leads to a group index; SetFloat clamps the value, stores it in both
 * the parameter and the group, then sends the group's whole state. Groups are never removed, so an
 * index once handed out stays valid and doubles as the renderer's slot.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioMixer::AudioMixer(AudioSystem& system) : system_(system) {
  groups_.push_back({kMasterGroup});
}

int AudioMixer::AddGroup(const std::string& name) {
  int found = FindGroup(name);
  if (found >= 0) return found;
  if (static_cast<int>(groups_.size()) >= AudioRenderer::kMaxGroups) {
    Log::Error("[Audio] No mixer group left for " + name);
    return -1;
  }
  groups_.push_back({name});
  return static_cast<int>(groups_.size()) - 1;
}

int AudioMixer::FindGroup(const std::string& name) const {
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& AudioMixer::GroupName(int index) const {
  // Static, so the reference returned for a bad index outlives the call.
  static const std::string none;
  return index >= 0 && index < static_cast<int>(groups_.size()) ? groups_[index].name : none;
}

bool AudioMixer::ExposeParameter(const std::string& name, const std::string& group, ParameterKind kind) {
  int index = AddGroup(group);
  if (index < 0 || name.empty()) return false;
  Parameter p;
  p.group = index;
  p.kind = kind;
  p.value = kind == ParameterKind::PitchShift ? 1.0f : 0.0f;
  // Exposing a name again resets its stored value, but the group keeps its volume and shift until
  // the next SetFloat.
  parameters_[name] = p;
  return true;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    Log::Warning("[Audio] The mixer has no exposed parameter " + name);
    return false;
  }
  // NaN would pass through std::clamp unchanged, so it is refused before anything is stored.
  if (!std::isfinite(value)) return false;
  Parameter& p = it->second;
  // Two parameters may drive the same group setting: the last one set wins, while GetFloat still
  // returns each one's own value.
  Group& g = groups_[p.group];
  if (p.kind == ParameterKind::PitchShift) {
    p.value = std::clamp(value, 0.25f, 4.0f);
    g.pitchShift = p.value;
  } else {
    p.value = std::clamp(value, -80.0f, 20.0f);
    g.volumeDb = p.value;
  }
  Send(p.group);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  value = it->second.value;
  return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  return SetFloat(name, it->second.kind == ParameterKind::PitchShift ? 1.0f : 0.0f);
}

float AudioMixer::GroupVolumeDb(int index) const {
  return index >= 0 && index < static_cast<int>(groups_.size()) ? groups_[index].volumeDb : 0.0f;
}

float AudioMixer::GroupPitchShift(int index) const {
  return index >= 0 && index < static_cast<int>(groups_.size()) ? groups_[index].pitchShift : 1.0f;
}

void AudioMixer::Resend() {
  for (size_t i = 0; i < groups_.size(); ++i) Send(static_cast<int>(i));
}

// Decibels become a linear gain: -20 dB gives 10^(-20/20) = 0.1, and 20 dB, the most SetFloat lets
// through, gives 10.
void AudioMixer::Send(int index) {
  const Group& g = groups_[index];
  AudioCommand c;
  c.type = AudioCommand::Type::Group;
  c.slot = index;
  // -80 dB and below is silence.
  c.value0 = g.volumeDb <= -80.0f ? 0.0f : std::pow(10.0f, g.volumeDb / 20.0f);
  c.value1 = g.pitchShift;
  system_.Send(std::move(c));
}

}  // namespace engine
