/*
 * Fills the hint's texts and handles its navigate button. A click hides the popup, then, if the
 * target is the song screen, reports where the player was, requests the song screen and leaves the
 * current one through the hooks.
 */
#include "ui/NavigationPopup.h"

#include "shell/StatesManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizedText.h"

namespace {

bool InState(StatesManager::GameState state) {
  // Without a states manager no state matches, so the click only closes the popup.
  StatesManager* states = StatesManager::instance.Get();
  return states && states->gameState == state;
}

void NavigateFrom(const std::string& location, const std::function<void()>& leave) {
  const NavigationPopup::Hooks& h = NavigationPopup::hooks.value();
  if (h.logNavigation) h.logNavigation(location);
  // The request goes out before leave runs, so it is already made when the old screen closes.
  if (h.setNavigateToScreen) h.setNavigateToScreen(NavigationToScreen::SongScreen);
  if (leave) leave();
}

}  // namespace

void NavigationPopup::SetDataWithoutTranslation(const std::string& titleText, const std::string& messageText,
                                                const std::string& tutorialText,
                                                NavigationToScreen navigationToScreen) {
  if (LocalizedText* t = title.Get()) t->SetTextLocalized(titleText);
  if (LocalizedText* m = message.Get()) m->SetTextLocalized(messageText);
  if (LocalizedText* t = tutorial.Get()) t->SetTextLocalized(tutorialText);
  SetData(navigationToScreen);
}

void NavigationPopup::OnClickButtonNavigate() {
  SoundManager::PlayClickSfx();
  Hide();
  if (_navigationToScreen != NavigationToScreen::SongScreen) return;
  // Each check reads the state as it is then: leaving the shop may already change it.
  if (InState(StatesManager::GameState::Shop)) NavigateFrom("shop", hooks->hideShop);
  // Not an else: if hideShop moves the state to Building, one click logs both places and calls
  // both leave hooks.
  if (InState(StatesManager::GameState::Building)) NavigateFrom("building", hooks->leaveBuilding);
}
