#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/anim/AnimationSystem.h"

namespace engine {

// An event key of a frame clip: raised when playback reaches that frame.
struct FrameEventKey {
  int frame = 0;
  std::string function;  // the handler's name, for components that switch on it
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

// One state of a frame animator: a list of sprite or texture names shown at a frame rate.
struct FrameClip {
  std::string name;
  std::vector<std::string> frames;
  float frameRate = 12.0f;
  bool loop = true;
  std::vector<FrameEventKey> events;

  float length() const { return frameRate > 0.0f ? static_cast<float>(frames.size()) / frameRate : 0.0f; }
};

// Goes from one state (empty: from any other state) to another once every condition holds and,
// with an exit time, once the state's normalized time has reached it.
struct FrameTransition {
  std::string from;
  std::string to;
  std::vector<std::pair<std::string, bool>> conditions;
  float exitTime = -1.0f;
};

struct FrameAnimatorController {
  std::vector<FrameClip> states;
  std::string defaultState;                             // empty: the first state
  std::map<std::string, bool, std::less<>> parameters;  // bool parameters and their defaults
  std::vector<FrameTransition> transitions;

  const FrameClip* FindState(std::string_view name) const;
};

struct FrameAnimationEvent {
  std::string state;
  int frame = 0;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

// Plays frame clips by state for the simpler figures. It only says which frame to show (the
// current texture name and a frame-changed event); a sprite or an image shows it.
class FrameAnimator : public Component, public Animated {
 public:
  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Starts in the default state with the parameters' defaults.
  void SetController(std::shared_ptr<const FrameAnimatorController> controller);
  const FrameAnimatorController* controller() const { return controller_.get(); }

  // Plays the state from its first frame; false (logged) when there is no such state.
  bool Play(std::string_view state);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Back to the default state and parameter defaults.
  void Rebind();

  float speed = 1.0f;
  // Keeps state, time and parameters while disabled; otherwise a re-enabled animator starts over.
  bool keepAnimatorStateOnDisable = false;
  bool unscaledTime = false;

  const std::string& currentState() const;
  int frameIndex() const { return frame_; }
  const std::string& currentTexture() const;
  float stateTime() const { return time_; }
  // Time in the state over the clip's length (grows past 1 on a loop).
  float normalizedTime() const;
  // Seconds of that state's clip; 0 when it is unknown.
  float GetClipLength(std::string_view state) const;
  std::vector<std::pair<std::string, float>> ClipLengths() const;

  // Moves time on by seconds (scaled by speed); the frame loop calls it.
  void Advance(float seconds);
  void AdvanceAnimation(float deltaTime, float unscaledDeltaTime) override;

  Event<const std::string&> onFrameChanged;  // the new frame's texture name
  Event<const FrameAnimationEvent&> onAnimationEvent;

 private:
  void Enter(const FrameClip* clip);
  void EvaluateTransitions();
  void SetFrame(int frame);

  std::shared_ptr<const FrameAnimatorController> controller_;
  std::map<std::string, bool, std::less<>> parameters_;
  const FrameClip* clip_ = nullptr;
  float time_ = 0.0f;
  int frame_ = 0;
  long long lastFired_ = -1;  // absolute frame (loops counted) whose events last fired
  bool restartOnEnable_ = false;
  int plays_ = 0;  // counts Enter calls, so a handler's Play is noticed
};

}  // namespace engine
