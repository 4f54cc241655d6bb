#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

class ButtonExtended;
namespace engine {
class GameObject;
class Image;
}  // namespace engine

// The booster button's attention animation: a heartbeat of its object's scale while enabled;
// disabled, the object rests at its own scale.
class HeartbeatPulse : public engine::Component {
 public:
  float peakScale = 1.15f;
  // Real seconds from rest to the peak.
  float beatSeconds = 0.4f;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  float restScale_ = 1.0f;
};

// The look of the home menu's extra-hearts button: its heart, the video badge and the heartbeat
// that calls the player's eye until the booster was first bought.
class BoosterExtraHeartsUI : public engine::Component {
 public:
  // 1 once the booster was activated; never cleared.
  static constexpr const char* EXTRA_HEART_CLICK = "extraHearts.click";

  engine::Ref<ButtonExtended> _button;
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::GameObject> _imageAds;
  engine::Ref<HeartbeatPulse> _animator;

  // Dresses a round menu button (its "Icon" child is the heart) with the badge and the heartbeat.
  static BoosterExtraHeartsUI* Dress(engine::GameObject* button);

  bool WantsUpdate() const override { return false; }

  void OnExtraHeartsActivated();
  void Hide();
  void Show();
  void SetStateAnimator();
  void OnExtraHeartsShow();
};
