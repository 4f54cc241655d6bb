#pragma once

#include <vector>

#include "engine/Object.h"
#include "ui/Popup.h"

class LocalizedText;
class Star;

// The rate prompt: five stars, a rate button and a skip button. Full stars send the player to
// the store; fewer open the feedback popup.
class RatePopup : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
  std::vector<engine::Ref<Star>> listStar;
  // The chosen number of stars.
  engine::Ref<LocalizedText> starCount;
  // 0-based index of the highest chosen star.
  int starIndex = 4;

  void Show(std::function<void()> onShown = nullptr, std::function<void()> onClosed = nullptr) override;
  void OnStarPress(int index);
  void OnButtonRateClick();
  void OnSkip();
  // Whether the player has answered since the prompt was last shown.
  bool IsAnswered() const { return answered_; }

  void OnEnable() override;

 private:
  bool starsSet_ = false;
  // Set by the rate and skip buttons until the next Show, so a second tap during the disappear
  // wait neither opens the store twice nor counts a second skip.
  bool answered_ = false;
};
