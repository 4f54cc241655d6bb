/*
 * Funnels the clicks of a screen's buttons, and those passed in from outside, through one private
 * method that accepts or ignores them. The click flag and the time of the accepted click are the
 * shared state: an accepted click sets both, logs the id and fires OnButtonClicked. OnEnable hooks
 * the buttons up and OnDestroy unhooks them, so the subscriptions stay while the screen is hidden.
 */
#include "ui/ButtonManager.h"

#include "engine/Time.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"
#include "ui/ButtonBase.h"
#include "ui/audio/GeneralSFXManager.h"

// Runs its body once per object; enabling again must not add a second listener, or one click would
// arrive twice.
void ButtonManager::OnEnable() {
  if (isSubscribed) return;
  isSubscribed = true;
  engine::Ref<ButtonManager> self(this);
  for (auto& button : buttons) {
    if (!button) continue;
    button->OnClick.Add(
        [self](ButtonID id) {
          if (ButtonManager* guard = self.Get()) guard->OnButtonClick(id);
        },
        this);
  }
}

void ButtonManager::OnDestroy() {
  for (auto& button : buttons) {
    if (button) button->OnClick.RemoveOwner(this);
  }
}

bool ButtonManager::PublicButtonClicked(ButtonID id) {
  return OnButtonClick(id);
}

void ButtonManager::ResetClicks() {
  isButtonClicked = false;
}

// The flag stays true after the wait; the elapsed time ends the block. With a click at 10.0, the
// guard is closed at 10.4 and open at 10.5.
bool ButtonManager::IsButtonClicked() const {
  // The same slack as the engine's real-time waits, so that frames summing to the wait count.
  return isButtonClicked && engine::Time::unscaledTime() - clickedAt < kRearmSeconds - 1e-6;
}

bool ButtonManager::OnButtonClick(ButtonID id) {
  if (IsButtonClicked()) return false;
  GameSystem::Log("ID =" + ButtonIdName(id) + " clicked", LogLevel::Warning);
  // Flag and time are set before the event, so a listener that clicks again is refused and one
  // that calls ResetClicks is not overwritten afterwards.
  isButtonClicked = true;
  clickedAt = engine::Time::unscaledTime();
  OnButtonClicked.Invoke(id);
  return true;
}

void ButtonManager::PlayButtonSound(ButtonID id) {
  switch (id) {
    case ButtonID::SelectSkins:
      GameSystem::Log(logIdentifier + " shop open", LogLevel::Debug);
      GeneralSFXManager::PlayShopOpen();
      break;
    case ButtonID::Building:
      GameSystem::Log(logIdentifier + " building open", LogLevel::Debug);
      GeneralSFXManager::PlayBuildingOpen();
      break;
    case ButtonID::Theme:
      GameSystem::Log(logIdentifier + " theme open", LogLevel::Debug);
      GeneralSFXManager::PlayThemeOpen();
      break;
    case ButtonID::ShopBack:
      GameSystem::Log(logIdentifier + " shop back", LogLevel::Debug);
      GeneralSFXManager::PlayShopClose();
      break;
    case ButtonID::ThemeBack:
      GameSystem::Log(logIdentifier + " theme back", LogLevel::Debug);
      GeneralSFXManager::PlayThemeClose();
      break;
    case ButtonID::BuildingBack:
      GameSystem::Log(logIdentifier + " building back", LogLevel::Debug);
      GeneralSFXManager::PlayBuildingClose();
      break;
    default: break;
  }
}
