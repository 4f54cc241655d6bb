#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

class CanvasGroup;

// A dialog a screen turns on and off. Turning it on activates its object and fades and grows it
// in; turning it off fades it out and then deactivates it. The transitions run on real time, so
// a window opens while the game is paused. OnToggle says on (true) or off (false) at once.
class UIWindow : public Component {
 public:
  static constexpr float kOnDuration = 0.2f;
  static constexpr float kOffDuration = 0.15f;
  static constexpr float kStartScale = 0.9f;

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnDestroy() override;

  void TurnOn(bool instant = false);
  void TurnOff(bool instant = false);
  void Set(bool on, bool instant = false) { on ? TurnOn(instant) : TurnOff(instant); }
  bool IsOn() const { return on_; }

  Event<bool> OnToggle;
  Event<> OnOn;
  Event<> OnOff;

 private:
  CanvasGroup* Group();
  bool on_ = false;
};

}  // namespace engine
