#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class AudioSystem;

// The mixer as the game configures it: named groups that sources route to, and exposed parameters
// that drive a group's volume or pitch shift by name. Group 0, "Master", always exists.
//
// A pitch-shift parameter changes the tone of everything in its group without changing its speed
// (a crossfaded delay-line shifter, about 20 ms of extra delay while it is not 1). Endless mode
// sets one to 1 / its playback pitch so faster songs keep their key.
class AudioMixer {
 public:
  enum class ParameterKind { VolumeDb, PitchShift };
  static constexpr const char* kMasterGroup = "Master";

  explicit AudioMixer(AudioSystem& system);

  // The group's index; an existing name gives its index; -1 when no group is left.
  int AddGroup(const std::string& name);
  int FindGroup(const std::string& name) const;
  const std::string& GroupName(int index) const;

  bool ExposeParameter(const std::string& name, const std::string& group, ParameterKind kind);
  bool HasParameter(const std::string& name) const { return parameters_.count(name) > 0; }
  // False (and nothing changes) for a name that was not exposed.
  bool SetFloat(const std::string& name, float value);
  bool GetFloat(const std::string& name, float& value) const;
  // Puts the parameter back to its neutral value (0 dB, shift 1).
  bool ClearFloat(const std::string& name);

  float GroupVolumeDb(int index) const;
  float GroupPitchShift(int index) const;
  // Sends every group's state again (after the device was re-opened).
  void Resend();

 private:
  struct Group {
    std::string name;
    float volumeDb = 0.0f;
    float pitchShift = 1.0f;
  };
  struct Parameter {
    int group = 0;
    ParameterKind kind = ParameterKind::VolumeDb;
    float value = 0.0f;
  };
  void Send(int index);

  AudioSystem& system_;
  std::vector<Group> groups_;
  std::map<std::string, Parameter> parameters_;
};

}  // namespace engine
