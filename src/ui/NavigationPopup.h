#pragma once

#include <functional>
#include <string>

#include "engine/Shared.h"
#include "ui/Popup.h"

class LocalizedText;

// The screens the UI hub can be asked to open once the menu is reached.
enum class NavigationToScreen { None, SongScreen, SettingScreen, ShopScreen, BuildingScreen, EventScreen };

// A hint that leads the player to a screen (the song list) from the shop or the tower.
class NavigationPopup : public Popup {
 public:
  // The hub, the shop and the tower screen sit above this layer and answer through these.
  struct Hooks {
    std::function<void(NavigationToScreen)> setNavigateToScreen;
    std::function<void(const std::string& location)> logNavigation;
    std::function<void()> hideShop;
    std::function<void()> leaveBuilding;
  };

 private:
  struct State {
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::hooks> hooks{};

  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
  engine::Ref<LocalizedText> tutorial;

  void SetData(NavigationToScreen navigationToScreen) { _navigationToScreen = navigationToScreen; }
  void SetDataWithoutTranslation(const std::string& titleText, const std::string& messageText,
                                 const std::string& tutorialText, NavigationToScreen navigationToScreen);
  void OnClickButtonNavigate();
  NavigationToScreen navigationToScreen() const { return _navigationToScreen; }

 private:
  NavigationToScreen _navigationToScreen = NavigationToScreen::None;
};
