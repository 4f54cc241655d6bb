#pragma once

#include "engine/Component.h"

// Sets the native audio session where a platform has one; this platform has none.
class AudioSessionSetter : public engine::Component {
 public:
  void Awake() override {}
  void SetAudioSession() {}
  bool WantsUpdate() const override { return false; }
};
