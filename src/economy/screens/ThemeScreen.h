#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/screens/ShopItemPage.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopItemView.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "ui/BackPressHandler.h"

class AnimatedUI;
namespace engine {
class GameObject;
}

// The menu screen of the scenery themes: the themes page framed by a cover picture of the
// theme being looked at. Tapping a theme previews it on the live background; an owned one is
// equipped by the page. The background and the scene manager follow the static events.
class ThemeScreen : public engine::Component, public IBackPressListener {
 private:
  struct State {
    engine::Ref<ThemeScreen> instance;
    engine::Event<> OnThemeOpen;
    engine::Event<> OnThemeClose;
    engine::Event<bool, std::string> OnThemSelected;
    engine::Event<> OnThemeIndexChanged;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Shown, after the cover is set.
  static constexpr engine::Shared<&State::OnThemeOpen> OnThemeOpen{};
  // Closed on the way home, after the close callback.
  static constexpr engine::Shared<&State::OnThemeClose> OnThemeClose{};
  // (show the current theme, theme id): a selectable theme was tapped; always raised with false.
  static constexpr engine::Shared<&State::OnThemSelected> OnThemSelected{};
  // The themes page has been shown.
  static constexpr engine::Shared<&State::OnThemeIndexChanged> OnThemeIndexChanged{};

  // Scene data.
  std::function<void()> closeCallback;
  engine::Ref<engine::GameObject> content;
  std::vector<engine::Ref<AnimatedUI>> animations;
  engine::Ref<engine::GameObject> templateHolder;
  engine::Ref<ShopItemPage> pagesTheme;
  engine::Ref<engine::GameObject> springCover;
  engine::Ref<engine::GameObject> winterCover;
  engine::Ref<engine::GameObject> defaultCover;
  engine::Ref<engine::GameObject> beachCover;

  // The whole screen on the given canvas (or a canvas of its own), hidden until Show.
  static ThemeScreen* Build(engine::GameObject* canvasParent);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void Show(std::function<void()> closeCallbackThemeScreen);
  void OnShowPage();
  // The back button and the back key: click, analytics, then home.
  void HideUI();
  bool OnBackPress() override;
  // Asks for Home and closes the screen only when the state machine agrees.
  void GoHome();
  void SetCoverBackGround(const std::string& theme);
  void OnSelectThemItem(ShopItemView* itemView);
  void OnShopReady();
  void FocusSelectedTheme(const ShopItemDataPtr& selectedTheme);
  // Whether the screen's content is up.
  bool IsShown() const;

  static void SetSpecialShelf(ShelfType shelfType, bool isShow);
  static void SetEventShelfThemeTemplate(ShopItemPage::ShelfTemplate shelfTemplate);
  static void SetThemeEvent(const std::string& id, int indexShow);

  // The scroll position (1 top, 0 bottom) that brings the row of the theme at this position in
  // view on a page of this many cells.
  static float FocusPosition(int index, int cellCount);

 private:
  void Register();
};
