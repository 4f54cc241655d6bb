#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "services/ButtonID.h"

namespace engine {
class AudioClip;
class Button;
class GameObject;
class Routine;
}  // namespace engine

// The base of the game's buttons: an id that says what the button is for, a click sound, an
// OnClick event carrying the id while the button is enabled, and a slight shrink while pressed.
class ButtonBase : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  static constexpr float kPressedScale = 0.95f;
  static constexpr float kPressSeconds = 0.1f;

  std::shared_ptr<engine::AudioClip> soundFx;
  // How long the kinds keep their control non-interactable after a click, in real seconds.
  float blockDuration = 0.5f;
  bool pressingEffect = true;
  bool isEnabled = true;
  // Id of the press tweens, set when the button is created.
  std::string tweenId;
  // The scale the press returns to; the local scale when the button is created.
  engine::Vector3 orginalScale{1, 1, 1};
  engine::Event<ButtonID> OnClick;
  ButtonID id = ButtonID::None;
  // Play the sound chosen by id instead of soundFx.
  bool useNewSound = false;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // The button's own switch (not the component's enabled flag).
  virtual void SetEnabled(bool isEnabled);

  // The click: the sound, then OnClick with the id; nothing while disabled.
  void InvokeOnClick();
  // The click's sound alone, for binding in scene data.
  void InvokeOnPlaySound();
  void SetSfx(std::shared_ptr<engine::AudioClip> clip);
  void Init();

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Runs a block's restore on the core object, which outlives every screen, so a control
  // blocked just before its screen was hidden comes back; without a core object on no object.
  static void StartOnCoreObject(engine::Routine routine);

 private:
  void PressTo(engine::Vector3 scale);
};

// A ButtonBase on the engine's button, blocking it for blockDuration after each click.
class ButtonExtended : public ButtonBase {
 public:
  engine::Ref<engine::Button> button;
  // Shown while the button is enabled, respectively disabled.
  std::vector<engine::Ref<engine::GameObject>> onEnabledObjects;
  std::vector<engine::Ref<engine::GameObject>> onDisabledObjects;

  void SetEnabled(bool isEnabled) override;
  // Whether the engine button takes taps (false without one); setting it also sets isEnabled.
  bool Interactable();
  void SetInteractable(bool value);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Button* FindButton();
  void OnButtonClick();
};

// A ButtonBase on a second button control (any button with a click event and an interactable
// flag). It blocks the control after each click and frees it whatever isEnabled says.
class LeanButtonExtended : public ButtonBase {
 public:
  engine::Ref<engine::Button> button;

  void SetEnabled(bool isEnabled) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnButtonClick();
};
