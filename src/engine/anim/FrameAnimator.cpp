/*
 * Plays lists of named frames as a small state machine driven by bool parameters. The animation
 * step calls Advance, which first tries the transitions, then moves time, fires the events of the
 * frames passed and finally announces the frame to show. State changes go through Enter, whose
 * plays_ count tells a running Advance that a handler has switched states. clip_ points into the
 * controller, which controller_ keeps alive.
 */
#include "engine/anim/FrameAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// With absolute at 5000 and lastFired_ at 10, firing starts at frame 3976 and the events of the
// frames before it are dropped.
constexpr long long kMaxEventFramesPerAdvance = 1024;

}  // namespace

const FrameClip* FrameAnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

void FrameAnimator::OnEnable() {
  AnimationSystem::Instance().Add(this);
  if (restartOnEnable_) {
    restartOnEnable_ = false;
    Rebind();
  }
}

// Looks the system up without requiring it, so disabling with no current engine just skips the
// removal.
void FrameAnimator::OnDisable() {
  Engine* e = Engine::TryCurrent();
  if (auto* system = e ? e->Find<AnimationSystem>() : nullptr) system->Remove(this);
  restartOnEnable_ = !keepAnimatorStateOnDisable;
}

// Rebind has to follow directly, since clip_ may point into the controller just released.
void FrameAnimator::SetController(std::shared_ptr<const FrameAnimatorController> controller) {
  controller_ = std::move(controller);
  Rebind();
}

// An unknown default state falls back to the first one; without states there is no clip and
// Advance does nothing.
void FrameAnimator::Rebind() {
  clip_ = nullptr;
  parameters_.clear();
  if (!controller_) return;
  parameters_ = controller_->parameters;
  const FrameClip* start =
      controller_->defaultState.empty() ? nullptr : controller_->FindState(controller_->defaultState);
  if (!start && !controller_->states.empty()) start = &controller_->states.front();
  Enter(start);
}

bool FrameAnimator::Play(std::string_view state) {
  const FrameClip* clip = controller_ ? controller_->FindState(state) : nullptr;
  if (!clip) {
    Log::Error("FrameAnimator on '" + (gameObject() ? name() : std::string()) + "' has no state '" +
               std::string(state) + "'");
    return false;
  }
  Enter(clip);
  return true;
}

void FrameAnimator::Enter(const FrameClip* clip) {
  clip_ = clip;
  ++plays_;
  time_ = 0.0f;
  lastFired_ = -1;
  // Not a real frame, so SetFrame(0) announces the texture even when frame 0 was already showing.
  frame_ = -1;
  if (clip_) SetFrame(0);
}

void FrameAnimator::SetFrame(int frame) {
  if (frame == frame_) return;
  frame_ = frame;
  onFrameChanged.Invoke(currentTexture());
}

void FrameAnimator::SetBool(std::string_view name, bool value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    Log::Warning("FrameAnimator has no parameter '" + std::string(name) + "'");
    return;
  }
  it->second = value;
}

// An unknown parameter reads as false, so a transition condition that expects false holds for it.
bool FrameAnimator::GetBool(std::string_view name) const {
  auto it = parameters_.find(name);
  return it != parameters_.end() && it->second;
}

const std::string& FrameAnimator::currentState() const {
  return clip_ ? clip_->name : EmptyText();
}

const std::string& FrameAnimator::currentTexture() const {
  if (!clip_ || frame_ < 0 || frame_ >= static_cast<int>(clip_->frames.size())) return EmptyText();
  return clip_->frames[frame_];
}

// A clip without length counts as finished, so exit times up to 1 let it go at once.
float FrameAnimator::normalizedTime() const {
  float len = clip_ ? clip_->length() : 0.0f;
  return len > 0.0f ? time_ / len : 1.0f;
}

float FrameAnimator::GetClipLength(std::string_view state) const {
  const FrameClip* clip = controller_ ? controller_->FindState(state) : nullptr;
  return clip ? clip->length() : 0.0f;
}

std::vector<std::pair<std::string, float>> FrameAnimator::ClipLengths() const {
  std::vector<std::pair<std::string, float>> out;
  if (controller_) {
    for (const auto& s : controller_->states) out.emplace_back(s.name, s.length());
  }
  return out;
}

// The first transition that passes wins, at most one per Advance. One with an empty from is
// skipped while its target is playing, or it would restart that state each time. Six frames at 12
// per second last 0.5 s, so an exitTime of 0.9 opens at 0.45 s.
void FrameAnimator::EvaluateTransitions() {
  for (const FrameTransition& t : controller_->transitions) {
    if (t.from.empty() ? t.to == currentState() : t.from != currentState()) continue;
    if (t.exitTime >= 0.0f && normalizedTime() < t.exitTime) continue;
    bool pass = std::all_of(t.conditions.begin(), t.conditions.end(),
                            [this](const auto& c) { return GetBool(c.first) == c.second; });
    if (!pass) continue;
    if (!Play(t.to)) return;
    return;
  }
}

void FrameAnimator::Advance(float seconds) {
  if (!controller_ || !clip_) return;
  EvaluateTransitions();
  const FrameClip* clip = clip_;
  const int count = static_cast<int>(clip->frames.size());
  if (count == 0 || clip->frameRate <= 0.0f) return;
  const int play = plays_;
  time_ += std::max(0.0f, seconds * speed);
  // Counts frames across loops: 0.5 s at 12 per second is frame 6, shown as index 2 of a 4-frame
  // loop. The small addition keeps rounding from landing one frame short.
  auto absolute = static_cast<long long>(std::floor(time_ * clip->frameRate + 1e-4f));
  // Holding at the last frame also stops its events from repeating, as lastFired_ has then caught
  // up.
  if (!clip->loop) absolute = std::min<long long>(absolute, count - 1);
  // Every frame passed fires its events once, even when a long frame skips over it.
  long long from = std::max(lastFired_ + 1, absolute - kMaxEventFramesPerAdvance);
  for (long long f = from; f <= absolute && plays_ == play; ++f) {
    int index = static_cast<int>(f % count);
    for (const FrameEventKey& key : clip->events) {
      if (key.frame != index) continue;
      onAnimationEvent.Invoke(
          {clip->name, index, key.function, key.stringParameter, key.floatParameter, key.intParameter});
      if (plays_ != play) break;
    }
    // After a switch Enter has reset lastFired_ for the new state, and writing f here would
    // swallow that state's first events.
    if (plays_ == play) lastFired_ = f;
  }
  if (plays_ != play) return;  // an event handler played another state
  // Skipped frames fire their events but are not announced; only the frame reached is.
  SetFrame(static_cast<int>(absolute % count));
}

void FrameAnimator::AdvanceAnimation(float deltaTime, float unscaledDeltaTime) {
  Advance(unscaledTime ? unscaledDeltaTime : deltaTime);
}

}  // namespace engine
