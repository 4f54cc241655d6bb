/*
 * Steps the registered items once a frame through an engine hook that lives as long as this
 * object. The list holds plain pointers and owns nothing, so an item must be removed before it is
 * destroyed.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(FramePhase::Animation, [this] { Run(); });
}

AnimationSystem::~AnimationSystem() {
  engine_.RemoveHook(hook_);
}

AnimationSystem& AnimationSystem::Instance() {
  return Engine::Current().Get<AnimationSystem>();
}

void AnimationSystem::Add(Animated* item) {
  if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
}

void AnimationSystem::Remove(Animated* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  // Erasing now would shift later items under Run's index and skip one, so the slot is emptied and
  // Run compacts the list afterwards.
  if (running_) {
    *it = nullptr;
    dirty_ = true;
  } else {
    items_.erase(it);
  }
}

size_t AnimationSystem::count() const {
  return static_cast<size_t>(std::count_if(items_.begin(), items_.end(), [](Animated* a) { return a; }));
}

void AnimationSystem::Run() {
  const TimeState& t = engine_.time();
  running_ = true;
  // Fixed before the loop, which goes by index because Add may reallocate the list.
  const size_t n = items_.size();
  for (size_t i = 0; i < n; ++i) {
    if (Animated* a = items_[i]) a->AdvanceAnimation(t.deltaTime, t.unscaledDeltaTime);
  }
  running_ = false;
  if (dirty_) {
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    dirty_ = false;
  }
}

}  // namespace engine
