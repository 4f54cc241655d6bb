#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "services/ButtonID.h"

class ButtonBase;

// A screen's click guard: it accepts one click of its buttons, announces it with the button's
// id, and ignores every further click until it re-arms, so a double tap triggers one action.
// The re-arm follows real time alone, so a screen hidden meanwhile still comes back usable.
class ButtonManager : public engine::Component {
 public:
  static inline const std::string logIdentifier = "Button Manager";
  // Real seconds from an accepted click until the guard takes the next.
  static constexpr double kRearmSeconds = 0.5;

  std::vector<engine::Ref<ButtonBase>> buttons;
  engine::Event<ButtonID> OnButtonClicked;

  // A click from outside the buttons list (the song list's cells); false when ignored.
  bool PublicButtonClicked(ButtonID id);
  // Re-arms at once (the screens call it when shown).
  void ResetClicks();
  // Whether a click was accepted and the guard has not re-armed yet.
  bool IsButtonClicked() const;
  bool IsSubscribed() const { return isSubscribed; }

  // The sting of the six ids that open or leave the shop, the themes and the tower.
  static void PlayButtonSound(ButtonID id);

  void OnEnable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  bool OnButtonClick(ButtonID id);

  bool isButtonClicked = false;
  // Real time of the accepted click.
  double clickedAt = 0.0;
  bool isSubscribed = false;
};
