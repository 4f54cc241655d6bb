#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Engine;

// Something posed once a frame: skeletons (world and UI) and frame animators.
class Animated {
 public:
  virtual ~Animated() = default;
  virtual void AdvanceAnimation(float deltaTime, float unscaledDeltaTime) = 0;
};

// Per-engine list of animated things, stepped in FramePhase::Animation in the order they were
// added. Adding or removing during the step is safe; an item added then waits for the next frame.
class AnimationSystem {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;
  static AnimationSystem& Instance();

  void Add(Animated* item);
  void Remove(Animated* item);
  size_t count() const;

 private:
  void Run();

  Engine& engine_;
  int hook_ = 0;
  std::vector<Animated*> items_;
  bool running_ = false;
  bool dirty_ = false;
};

}  // namespace engine
