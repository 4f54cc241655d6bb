#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class AudioClip;
class Toggle;
}  // namespace engine

// Plays a sound when the toggle on the same object is switched on.
class ToggleSfx : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> soundFx;

  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Ref<engine::Toggle> toggle_;
  engine::EventHandle handle_ = 0;
};
