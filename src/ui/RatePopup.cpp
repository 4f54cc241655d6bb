/*
 * Tracks the chosen stars and turns a button press into one answer per showing. The rate button's
 * follow-up runs in the callback given to Hide, and both of its paths end in
 * RateManager::FinishShowRate, which finishes the queued prompt.
 */
#include "ui/RatePopup.h"

#include <string>

#include "ui/PopupManager.h"
#include "ui/RateManager.h"
#include "ui/StarWidgets.h"
#include "ui/localization/LocalizedText.h"

void RatePopup::Show(std::function<void()> onShown, std::function<void()> onClosed) {
  answered_ = false;
  Popup::Show(std::move(onShown), std::move(onClosed));
}

void RatePopup::OnEnable() {
  // Only the first enable selects all the stars; later ones keep the player's last choice.
  if (starsSet_) return;
  starsSet_ = true;
  starIndex = 4;
  for (const auto& star : listStar) {
    if (Star* s = star.Get()) s->SetState(true);
  }
  if (LocalizedText* count = starCount.Get()) count->SetTextLocalized(std::to_string(starIndex + 1));
}

void RatePopup::OnStarPress(int index) {
  if (index < 0 || index >= static_cast<int>(listStar.size())) return;
  for (int i = 0; i < static_cast<int>(listStar.size()); ++i) {
    if (Star* s = listStar[i].Get()) s->SetState(i <= index);
  }
  starIndex = index;
  if (LocalizedText* count = starCount.Get()) count->SetTextLocalized(std::to_string(index + 1));
}

void RatePopup::OnButtonRateClick() {
  if (answered_) return;
  answered_ = true;
  // starIndex counts from 0, so with five stars index 4 gives 5 == 5, and index 3 leads to
  // feedback.
  const bool fullRating = starIndex + 1 == static_cast<int>(listStar.size());
  Hide([fullRating] {
    if (fullRating) {
      RateManager::GoRating();
      RateManager::FinishShowRate();
      return;
    }
    PopupManager::ShowFeedback([] { RateManager::FinishShowRate(); });
  });
}

void RatePopup::OnSkip() {
  if (answered_) return;
  answered_ = true;
  RateManager::RemindLater();
  Hide();
}
