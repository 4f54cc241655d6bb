#include "shell/startup/ShopScreenWiring.h"

#include <functional>
#include <utility>

#include <string>

#include "economy/screens/ShopItemPage.h"
#include "economy/screens/ShopItemPageCharacter.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/ThemeScreen.h"
#include "economy/themed/ThemeRoomBackground.h"
#include "engine/GameObject.h"
#include "run/GameplaySceneManager.h"
#include "track/VFXFloor.h"

namespace {

using CatIndex = GameplaySceneTesterSetting::CatIndex;

// The scene manager while it is enabled, as its own subscriptions would hear.
GameplaySceneManager* Scene() {
  GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  return scene && scene->isActiveAndEnabled() ? scene : nullptr;
}

void Slide(CatIndex side, const std::function<void(bool)>& done) {
  if (GameplaySceneManager* scene = Scene()) {
    scene->OnCharacterSwitch(side, done);
  } else if (done) {
    // Nothing to slide: the caller still hears that the side is there.
    done(side == CatIndex::Left);
  }
}

// Every enabled room, as each would hear by its own subscription.
void EachRoom(const std::function<void(ThemeRoomBackground&)>& act) {
  for (ThemeRoomBackground* room : engine::GameObject::FindObjectsOfType<ThemeRoomBackground>()) {
    if (room->isActiveAndEnabled()) act(*room);
  }
}

// The theme screen moves the cats as the shop does, and previews a theme on the room behind it.
void WireThemeScreenToScene() {
  ThemeScreen::OnThemeOpen->Add([] {
    if (GameplaySceneManager* scene = Scene()) scene->OnShopOpen();
  });
  ThemeScreen::OnThemeClose->Add([] {
    if (GameplaySceneManager* scene = Scene()) scene->OnThemeClosed();
    EachRoom([](ThemeRoomBackground& room) { room.OnThemeClose(); });
  });
  ThemeScreen::OnThemSelected->Add([](bool showCurrentTheme, const std::string& themeId) {
    EachRoom([&](ThemeRoomBackground& room) { room.ShowBackground(showCurrentTheme, themeId); });
  });
}

}  // namespace

void WireShopScreenToScene() {
  ShopScreen::OnShopOpen->Add([] {
    if (GameplaySceneManager* scene = Scene()) scene->OnShopOpen();
    EachRoom([](ThemeRoomBackground& room) { room.OnShopOpen(); });
  });
  ShopScreen::OnShopClose->Add([] {
    if (GameplaySceneManager* scene = Scene()) scene->OnShopClose();
    EachRoom([](ThemeRoomBackground& room) { room.OnShopClose(); });
  });
  // A food chosen on either page dresses the floor line's broken notes too.
  ShopScreen::OnFoodSelectedEvent->Add([] { VFXFloor::OnFoodChanged.Invoke(); });
  ShopItemPage::OnFoodSelectedEvent->Add([] { VFXFloor::OnFoodChanged.Invoke(); });
  ShopScreen::OnShopIndexChanged->Add([](int page) {
    if (GameplaySceneManager* scene = Scene()) scene->OnShopIndexChanged(page);
  });
  ShopScreen::OnSwipeStartEvent->Add([] {
    if (GameplaySceneManager* scene = Scene()) scene->OnSwipeControlStart();
  });
  ShopScreen::OnSwipeMoveEvent->Add([](float distance) {
    if (GameplaySceneManager* scene = Scene()) scene->OnSwipeControlMove(distance);
  });
  ShopScreen::OnCharacterSwitch->Add(Slide);
  ShopItemPageCharacter::OnSwipeStartEvent->Add([] {
    if (GameplaySceneManager* scene = Scene()) scene->OnSwipeControlStart();
  });
  ShopItemPageCharacter::OnSwipeMoveEvent->Add([](float distance) {
    if (GameplaySceneManager* scene = Scene()) scene->OnSwipeControlMove(distance);
  });
  ShopItemPageCharacter::OnCharacterSwitch->Add(Slide);
  // Event cats put on by the scene become the shop's choice of their side.
  GameplaySceneManager::OnEventCharacterSet->Add([](const CharacterDataPtr& cat, bool isLeft) {
    if (ShopScreen* shop = ShopScreen::instance.Get())
      shop->OnCharacterSelect(cat, isLeft ? CatIndex::Left : CatIndex::Right);
  });
  WireThemeScreenToScene();
}
