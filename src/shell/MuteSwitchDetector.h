#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

// Reports the device's mute switch from native messages; this platform has no switch, so the
// device is never muted.
class MuteSwitchDetector : public engine::Component {
 public:
  bool isMuted() const { return false; }
  // Made when the detector starts unless one was set before.
  std::shared_ptr<engine::Event<bool>> onMuteSwitchChanged;

  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  // The native message: "true" or "false" in any case; anything else is logged and ignored.
  void OnMuteStateChanged(const std::string& message);
  void EnableSilentModeWithDelay();
};
